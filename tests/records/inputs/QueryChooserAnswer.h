#pragma once

// The query column chooser as a person answers it after a click on a window's "设置查询台帐" button.

#include "records/grid/ClickHelpers.h"
#include "support/ModalAnswer.h"

#include "controls/QvButton.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_SelectField.h"

#include <QStringList>
#include <QTreeWidget>

// Clicks `button` and answers the chooser that comes up: the ledger chosen in its list unless it is
// the chosen one already, the fields it holds chosen all moved back, then `keys` moved over in
// order, and applied; closed with its own button when the apply left it open.
inline void chooseQueryColumns(QvButton *button, const QString &ledger, const QStringList &keys)
{
    bool answered = false;
    answerModal<Frm_SelectField>([&](Frm_SelectField *chooser) {
        answered = true;
        if (DialogCombos::selectedKey(*chooser->ImgComb_Tables) != ledger)
            chooseComboIndex(chooser->ImgComb_Tables, DialogCombos::indexOfKey(*chooser->ImgComb_Tables, ledger));
        for (int guard = 50; chooser->TrView->topLevelItemCount() > 0 && guard > 0; --guard) {
            clickTreeItem(chooser->TrView, chooser->TrView->topLevelItem(0));
            clickWidget(chooser->QvButLeft);
        }
        for (const QString &key : keys) {
            clickTreeItem(chooser->TrResource, ColumnChooserBase::FindEntry(*chooser->TrResource, key));
            clickWidget(chooser->QvButRight);
        }
        clickWidget(chooser->QvButApply);
        if (chooser->isVisible())
            clickWidget(chooser->QvButClose);
    });
    clickWidget(button);
    EXPECT_TRUE(answered) << "the chooser came up";
}
