#pragma once

// What the supplier-contract, miscellaneous-document and voucher forms share beyond the
// document-form base (orders/DokladoveOkno.h, which also holds the budget check of a save,
// the insert of a new document and the test that the row a change names still lives): the
// budget work table their budget-line lists read.

// The logged-in user's budget work table, which the forms' budget-line lists read. With
// accounting control on, start-up has made and filled it; without, start-up makes none,
// so the first list makes it and fills it from the year's budget. True when the table can
// be read; false after one box that says so (the list then stays empty).
bool pripravPomrozpocet();
