#!/usr/bin/env python3
"""Writes the Word print templates of the demo office (Office Open XML, .docx):

  Objed/Objednavka*.docx   orders: item orders, text orders ("T"), the head of office's copy
                           ("s") and the mayor's copy ("b")
  Objed/Objednavka15.docx  the item order of fifteen lines
  Platobne/Poukaz.docx     the payment voucher

The merge fields are the columns of the print work table and of the local merge table.
The print code asks for "Objednavka.doc"; the merge takes the ".docx" beside it.
Run from any folder: python3 data/templates/make_word_templates.py
"""

import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'


def rpr(bold=False, size=None, italic=False):
    props = ''
    if bold:
        props += '<w:b/>'
    if italic:
        props += '<w:i/>'
    if size:
        props += '<w:sz w:val="%d"/><w:szCs w:val="%d"/>' % (size, size)
    return '<w:rPr>%s</w:rPr>' % props if props else ''


def text(value, **fmt):
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (rpr(**fmt), escape(value))


def field(name, switches='', **fmt):
    """A merge field as Word writes it: begin, code, separate, «name», end."""
    props = rpr(**fmt)
    code = ' MERGEFIELD %s %s\\* MERGEFORMAT ' % (name, switches + ' ' if switches else '')
    return ('<w:r>%s<w:fldChar w:fldCharType="begin"/></w:r>'
            '<w:r>%s<w:instrText xml:space="preserve">%s</w:instrText></w:r>'
            '<w:r>%s<w:fldChar w:fldCharType="separate"/></w:r>'
            '<w:r>%s<w:t>\u00ab%s\u00bb</w:t></w:r>'
            '<w:r>%s<w:fldChar w:fldCharType="end"/></w:r>') % (
                props, props, escape(code, {'"': '&quot;'}), props, props, escape(name), props)


def para(*runs, align=None, before=0, after=0, keep=False):
    ppr = '<w:spacing w:before="%d" w:after="%d"/>' % (before, after)
    if keep:
        ppr = '<w:keepNext/>' + ppr
    if align:
        ppr += '<w:jc w:val="%s"/>' % align
    return '<w:p><w:pPr>%s</w:pPr>%s</w:p>' % (ppr, ''.join(runs))


def cell(width, *paragraphs, shade=False):
    tcpr = '<w:tcW w:w="%d" w:type="dxa"/>' % width
    if shade:
        tcpr += '<w:shd w:val="clear" w:color="auto" w:fill="E7E6E6"/>'
    return '<w:tc><w:tcPr>%s</w:tcPr>%s</w:tc>' % (tcpr, ''.join(paragraphs) or para())


def table(widths, rows, borders=True):
    border = ('<w:tblBorders>' + ''.join(
        '<w:%s w:val="single" w:sz="4" w:space="0" w:color="808080"/>' % side
        for side in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV')) + '</w:tblBorders>') if borders else ''
    grid = ''.join('<w:gridCol w:w="%d"/>' % w for w in widths)
    return ('<w:tbl><w:tblPr><w:tblW w:w="%d" w:type="dxa"/>%s'
            '<w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="60" w:type="dxa"/>'
            '<w:right w:w="60" w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid>%s</w:tblGrid>%s</w:tbl>') % (
                sum(widths), border, grid, ''.join(rows))


def row(*cells, header=False):
    trpr = '<w:trPr><w:tblHeader/></w:trPr>' if header else ''
    return '<w:tr>%s%s</w:tr>' % (trpr, ''.join(cells))


def package(path, body, header, footer):
    content_types = (DECL +
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
        '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
        '<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>'
        '<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>'
        '<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>'
        '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
        '</Types>')
    rels = (DECL +
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
        '</Relationships>')
    document_rels = (DECL +
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>'
        '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>'
        '<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>'
        '</Relationships>')
    styles = (DECL + '<w:styles %s><w:docDefaults><w:rPrDefault><w:rPr>'
        '<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>'
        '<w:sz w:val="20"/><w:szCs w:val="20"/><w:lang w:val="sk-SK"/></w:rPr></w:rPrDefault>'
        '<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
        '</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
        '<w:qFormat/></w:style></w:styles>') % NS
    settings = (DECL + '<w:settings %s><w:zoom w:percent="100"/><w:defaultTabStop w:val="708"/>'
                '<w:characterSpacingControl w:val="doNotCompress"/><w:compat>'
                '<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/>'
                '</w:compat></w:settings>') % NS
    core = (DECL + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
            'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>%s</dc:title><dc:language>sk-SK</dc:language>'
            '</cp:coreProperties>') % escape(os.path.splitext(os.path.basename(path))[0])
    document = (DECL + '<w:document %s><w:body>%s<w:sectPr>'
                '<w:headerReference w:type="default" r:id="rId3"/><w:footerReference w:type="default" r:id="rId4"/>'
                '<w:pgSz w:w="11906" w:h="16838"/>'
                '<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1418" w:header="567" w:footer="567" w:gutter="0"/>'
                '</w:sectPr></w:body></w:document>') % (NS, body)
    parts = [
        ('[Content_Types].xml', content_types),
        ('_rels/.rels', rels),
        ('docProps/core.xml', core),
        ('word/document.xml', document),
        ('word/_rels/document.xml.rels', document_rels),
        ('word/styles.xml', styles),
        ('word/settings.xml', settings),
        ('word/header1.xml', DECL + '<w:hdr %s>%s</w:hdr>' % (NS, header)),
        ('word/footer1.xml', DECL + '<w:ftr %s>%s</w:ftr>' % (NS, footer)),
    ]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data.encode('utf-8'))


def order_header():
    return para(field('oddelenie', bold=True), align='left') + para(
        text('Objednávka č. '), field('cislo'), text('/'), field('rok'), align='right')


def order_footer():
    return para(text('Vystavil: '), field('meno'), field('vybavuje', '\\b "   Vybavuje: "'),
                field('telefon', '\\b ", tel. "'), field('email', '\\b ", e-mail: "'), align='left')


def parties():
    # The buyer is the office: its name and IČO come from the department text of the
    # settings (TlacOddelenie); the ordering person of the order follows when it has one.
    left = [para(text('Odberateľ:', bold=True)), para(field('oddelenie', bold=True)),
            para(field('odberatel', '\\b "Objednáva: "'))]
    right = [para(text('Dodávateľ:', bold=True)), para(field('priezv', bold=True)), para(field('ulica')),
             para(field('pscmesto')), para(field('icodod', '\\b "IČO: "')), para(field('dicodod', '\\b "DIČ: "'))]
    return table([4600, 4800], [row(cell(4600, *left), cell(4800, *right))], borders=False)


def code(value, **fmt):
    return '<w:r>%s<w:instrText xml:space="preserve">%s</w:instrText></w:r>' % (rpr(**fmt), escape(value))


def fld_char(kind, **fmt):
    return '<w:r>%s<w:fldChar w:fldCharType="%s"/></w:r>' % (rpr(**fmt), kind)


ITEM_TABS = [(500, 'left'), (5700, 'right'), (6300, 'center'), (7800, 'right'), (9354, 'right')]


def tabbed(*runs, bold=False):
    tabs = ''.join('<w:tab w:val="%s" w:pos="%d"/>' % (kind, pos) for pos, kind in ITEM_TABS)
    ppr = '<w:tabs>%s</w:tabs><w:spacing w:before="40" w:after="40"/>' % tabs
    return '<w:p><w:pPr>%s</w:pPr>%s</w:p>' % (ppr, ''.join(runs))


def item_line(i):
    """One item line, printed when the line holds an item or an amount: an IF field on the
    line's subject and total (together they read as the number 0 only when the line has
    neither) whose true text is the whole line. A line without either merges to nothing,
    and the merge removes the empty paragraph; a line with an amount and no subject is
    printed, so that the lines shown add up to the order's total."""
    names = ['predmet%d' % i, 'mnozstvo%d' % i, 'mj%d' % i, 'jcena%d' % i, 'spolu%d' % i]
    runs = [fld_char('begin'), code(' IF "'), field(names[0]), field(names[4]), code('" <> "0" "%d.' % i)]
    for name in names:
        runs += [code('\t'), field(name)]
    runs += [code('" "" '), fld_char('separate'), text('%d. \u00ab%s\u00bb' % (i, names[0])), fld_char('end')]
    return tabbed(*runs)


def items(lines=10):
    head = tabbed(*[text(t, bold=True) if n == 0 else '<w:r><w:rPr><w:b/></w:rPr><w:tab/></w:r>' + text(t, bold=True)
                    for n, t in enumerate(['P.č.', 'Predmet objednávky', 'Množstvo', 'MJ', 'Jedn. cena',
                                           'Spolu s DPH'])])
    body = head + ''.join(item_line(i) for i in range(1, lines + 1))
    if lines == 15:
        body += para(text('Množstvo spolu: '), field('mnozstvosp'), before=80)
    return body + para(after=120)


def totals():
    widths = [6300, 1400, 1654]
    def line(label, name, bold=False):
        return row(cell(widths[0], para()), cell(widths[1], para(text(label, bold=bold))),
                   cell(widths[2], para(field(name, bold=bold), text(' €', bold=bold), align='right')))
    return table(widths, [line('Bez DPH', 'bezDPH'), line('DPH', 'DPH'), line('Spolu', 'p_dan', True)],
                 borders=False)


def budget_and_notes(source=True):
    # The fifteen-line work table has no funding source column.
    codes = [text('Zdroj: '), field('zdroj'), text('   Účet: ')] if source else [text('Účet: ')]
    return (para(text('Rozpočtová položka: '), field('cmbrozp'), before=200)
            + para(*codes, field('Ucet'))
            + para(text('Termín dodania: '), field('DodLehota'))
            + para(field('pozn', '\\b "Poznámka: "'))
            + para(text('Dátum vystavenia: '), field('DatVystav'), before=200))


def signatures(kind):
    approver = {'': 'Schválil', 's': 'Schválil prednosta úradu', 'b': 'Schválil starosta'}[kind]
    return table([4700, 4700], [row(
        cell(4700, para(text('......................................'), before=600), para(text('Vystavil'))),
        cell(4700, para(text('......................................'), before=600, align='right'),
             para(text(approver), align='right')))], borders=False)


def order(text_order, kind, lines=10):
    title = para(text('OBJEDNÁVKA č. ', bold=True, size=28), field('cislo', bold=True, size=28),
                 text('/', bold=True, size=28), field('rok', bold=True, size=28), align='center', before=240, after=240)
    body = title + parties() + para(text('Objednávame u Vás:'), before=240, after=120)
    if text_order:
        body += ''.join(para(field(name)) for name in ('Text', 'Text1', 'Text2', 'Text3', 'Text4'))
        body += para(before=120)
    else:
        body += items(lines)
    body += totals() + budget_and_notes(lines == 10) + signatures(kind)
    return body


def voucher():
    title = para(text('PLATOBNÝ POUKAZ č. ', bold=True, size=28), field('cislo', bold=True, size=28),
                 align='center', before=240, after=240)
    body = title + para(field('oddelenie', bold=True), after=240)
    body += table([2400, 7000], [
        row(cell(2400, para(text('Príjemca:'))), cell(7000, para(field('priezv', bold=True)))),
        row(cell(2400, para(text('Identifikátor:'))), cell(7000, para(field('rodcis')))),
        row(cell(2400, para(text('Suma:'))), cell(7000, para(field('p_dan', bold=True), text(',', bold=True),
                                                              field('cent', bold=True), text(' €', bold=True)))),
        row(cell(2400, para(text('Slovom:'))), cell(7000, para(field('slovom'), text(' '), field('slovomce')))),
        row(cell(2400, para(text('Účel platby:'))), cell(7000, para(field('predmet')))),
        row(cell(2400, para(text('Druh platby:'))), cell(7000, para(field('druh')))),
        row(cell(2400, para(text('Účet:'))), cell(7000, para(field('ucet')))),
    ])
    widths = [1000, 1000, 1000, 1000, 1400, 1000, 1000, 2000]
    names = ['od', 'sk', 'tr', 'pt', 'pol', 'hs', 'zdroj', 'kodeu']
    body += para(text('Rozpočtová klasifikácia:'), before=240, after=120)
    body += table(widths, [
        row(*[cell(w, para(text(n.upper(), bold=True), align='center'), shade=True) for w, n in zip(widths, names)],
            header=True),
        row(*[cell(w, para(field(n), align='center')) for w, n in zip(widths, names)])])
    body += para(text('Rozpočet: '), field('cmbrozp'), before=200)
    body += para(text('Uhradené faktúry: '), field('uhrfakt'), text('   Suma faktúr: '), field('sumafakt'))
    body += para(text('Zvýšenie: '), field('zvysp_dan'))
    body += para(field('pozn', '\\b "Poznámka: "'))
    body += para(text('Dátum: '), field('datvystav'), before=200)
    body += signatures('')
    header = para(field('oddelenie', bold=True))
    footer = para(text('Platobný poukaz č. '), field('cislo'))
    return body, header, footer


def main():
    for text_order in (False, True):
        for kind in ('', 's', 'b'):
            name = 'Objednavka%s%s.docx' % ('T' if text_order else '', kind)
            package(os.path.join(HERE, 'Objed', name), order(text_order, kind), order_header(), order_footer())
    package(os.path.join(HERE, 'Objed', 'Objednavka15.docx'), order(False, '', 15), order_header(), order_footer())
    body, header, footer = voucher()
    package(os.path.join(HERE, 'Platobne', 'Poukaz.docx'), body, header, footer)


if __name__ == '__main__':
    main()
