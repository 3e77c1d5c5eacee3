// The picture switches of merge fields: \# numbers and \@ dates.

#include "docx_builder.h"

#include "platform/office/field_format.h"

#include <gtest/gtest.h>

namespace {

// The value uses a point for decimals whatever the picture uses: 1234.5 with "# ##0,00 €" gives "1
// 234,50 €". The row 2.675 expects 2.68, though the nearest double lies just below the half and
// would round to 2.67. Text that is no number comes back unchanged.
TEST(FieldPictures, NumbersAreWrittenAsTheirPictureSays)
{
    struct Case {
        const char *value;
        const char *picture;
        const char *text;
    };
    const Case cases[] = {
        {"        120.00", "# ##0.00", "120.00"},
        {"1234567.891", "# ##0.00", "1 234 567.89"},
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"1234.5", "# ##0,00 €", "1 234,50 €"},
        {"2.675", "0.00", "2.68"},
        {"-5", "0.00", "-5.00"},
        {"-5", "0.00;(0.00)", "(5.00)"},
        {"0", "0.00;-0.00;'nula'", "nula"},
        {"7", "000", "007"},
        {"0.5", "#.##", ".5"},
        {"12.30", "0.0#", "12.3"},
        {"3", "'Spolu: '0 'ks'", "Spolu: 3 ks"},
        {"abc", "0.00", "abc"},
        {"", "0.00", ""},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed value and picture tell
    // which row it was.
    for (const Case &c : cases)
        EXPECT_EQ(office::detail::applyNumberPicture(QString::fromUtf8(c.value), QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.text))
            << c.value << " / " << c.picture;
}

// Case decides the meaning: MM is the month, mm the minutes. With AM/PM the hour counts to twelve,
// so 14:05 becomes "2:05 PM". The same day is read from 12.03.2021, 2021-03-12 and 20210312; text
// that is no date stays as it is.
TEST(FieldPictures, DatesAreWrittenAsTheirPictureSays)
{
    struct Case {
        const char *value;
        const char *picture;
        const char *text;
    };
    const Case cases[] = {
        {"12.03.2021", "d. MMMM yyyy", "12. marca 2021"},
        {"2021-03-12", "dd.MM.yyyy", "12.03.2021"},
        {"1.2.2021", "dd.MM.yy", "01.02.21"},
        {"20210312", "dddd d.M.", "piatok 12.3."},
        {"12.03.2021 14:05:00", "HH:mm", "14:05"},
        {"12.03.2021 14:05:00", "h:mm AM/PM", "2:05 PM"},
        {"čoskoro", "dd.MM.yyyy", "čoskoro"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(office::detail::applyDatePicture(QString::fromUtf8(c.value), QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.text))
            << c.value << " / " << c.picture;
}

} // namespace
