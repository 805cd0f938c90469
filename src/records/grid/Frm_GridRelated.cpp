// The record window's related-table buttons: each opens the related data window on the other
// table of its relation, filtered to the records that belong to the current record.

#include "records/grid/Frm_Grid.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "query/FunForm_cls.h"
#include "widgets/WindowHelpers.h"


#include <memory>

namespace {

// The caption of the main ledger's field, its name when the catalogue does not know it.
QString fieldCaption(const std::shared_ptr<TTable_Cls> &ledger, const QString &field)
{
    if (ledger && ledger->Fields_().Exists(field))
        return ledger->Fields_().Item(field)->cViewName_str();
    return field;
}

} // namespace

void Frm_Grid::watchRelatedButton(QvButton *button)
{
    if (button->property("ClickWired").toBool())
        return;
    button->setProperty("ClickWired", true);
    connect(button, &QvButton::Click, this, [this, button] { QvButRale_Click(int(QvButRale.indexOf(button))); });
}

QString Frm_Grid::currentRecordText(const QString &field)
{
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    if (!data)
        throw TrappedError::objectNotSet();
    // As the program writes a value out: a date in its storage form, which scripts read back as a date.
    return vb::CStr(data->Field(field).Value());
}

void Frm_Grid::QvButRale_Click(int index)
{
    if (index < 0 || index >= QvButRale.size())
        return;
    const QString table = QvButRale.at(index)->property("Tag").toString();
    if (table.isEmpty())
        return;
    try {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        if (!config->DataSet || config->DataSet->Bof() || config->DataSet->Eof()) {
            MessageHandler::current().showTip(QStringLiteral("没有可以选择的记录。"), 2, QString());
            return;
        }
        std::unique_ptr<QWidget> related;
        const std::shared_ptr<DB_TbaleKeys> relations = config->Rales();
        for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
            // Names compare exactly here: the button carries the relation's own spelling.
            const bool toChild = relation->FkTable == table;
            if (!toChild && relation->PkTable != table)
                continue;
            const QString ownField = toChild ? relation->PKfield : relation->Fkfield;
            if (!config->SelTable || !config->SelTable->HasFields(ownField)) {
                MessageHandler::current().showTip(QStringLiteral(" 缺少关联栏目[") + fieldCaption(mainLedger(), ownField)
                                                      + QStringLiteral("]，请在[栏目设定]中添加."),
                                                  2, QString());
                return;
            }
            const QString keyValue = currentRecordText(ownField);
            related.reset(commandWindow(QStringLiteral("frm_RaleData"), false));
            if (!related)
                return; // the registry has told the user
            CallByName(related.get(), "SetConfig",
                       {toChild ? relation->FkTable : relation->PkTable, toChild ? relation->Fkfield : relation->PKfield,
                        keyValue, QVariant::fromValue(relation), m_readOnly});
        }
        if (!related)
            throw TrappedError::objectNotSet();
        related->setFixedSize(related->size());
        execModalOnce(std::move(related));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Frm_Grid:QvButRale_Click]"), 1);
    }
}
