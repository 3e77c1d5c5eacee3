#pragma once

// The office layer: mail merge of .docx templates in place of the word processor.
//   Record       a merge record (field name → text), from a select row or a dBase record
//   Document     open template, merge, save as, with errors as messages
//   showDocument open a document in the desktop's application
//   converter    LibreOffice conversion of .doc templates, when it is installed
#include "platform/office/converter.h"
#include "platform/office/document.h"
#include "platform/office/record.h"
