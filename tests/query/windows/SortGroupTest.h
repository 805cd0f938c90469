#pragma once

// The multi-level filter designer over the saved-query designer's ledgers and a ledger USE5 (档案:
// ID_XH 序号, XM 姓名, BZ 备注 memo, YX 有效 flag, ZP 照片 binary), with the global virtual-field
// lists fresh for each test and the saved queries' lookup installed as start-up installs it.

#include "SelectSetupTest.h"

#include "core/CallByName.h"
#include "ledger/SavedQueryLookup.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldDrive_cls.h"
#include "ledger/VMFieldItem_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "query/RemindsLookup.h"
#include "query/windows/Frm_SetSortGroup.h"
#include "records/grid/InputBoxAnswer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

class SortGroupTest : public SelectSetupTest
{
protected:
    void SetUp() override
    {
        SelectSetupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        m_lookup = SetSavedQueryLookup(RemindsLookup());
        auto staff = std::make_shared<TTable_Cls>();
        staff->TableName_str = "USE5";
        staff->setTableCaption("档案");
        staff->TableType_int = 2;
        staff->TableState_ = 5;
        for (const auto &[name, caption, type] : std::initializer_list<std::tuple<const char *, const char *, int>>{
                 {"ID_XH", "序号", -6}, {"XM", "姓名", -2}, {"BZ", "备注", -3}, {"YX", "有效", -7}, {"ZP", "照片", -4}})
            staff->Fields_().Add(name, caption, qint16(type), 0, type == -6, QString(), false, type != -6, false, false,
                                 QString(), 5, QString(), "USE5");
        ASSERT_TRUE(staff->SaveFieldsToDB());
        reloadCatalogues();
    }

    void TearDown() override
    {
        m_designers.clear();
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        SetSavedQueryLookup(m_lookup);
        SelectSetupTest::TearDown();
    }

    // A designer made by name as its openers make it, set up through SetStatic by name when asked,
    // and loaded.
    Frm_SetSortGroup *newSortGroup(const QVariantList &setStatic = {})
    {
        auto *window = qobject_cast<Frm_SetSortGroup *>(WindowRegistry::Create(QStringLiteral("Frm_SetSortGroup")));
        EXPECT_NE(window, nullptr);
        m_designers.emplace_back(window);
        if (!setStatic.isEmpty())
            CallByName(window, "SetStatic", setStatic);
        window->Form_Load();
        return window;
    }

    // The designer closed and the lists forgotten, as when the program starts anew.
    void reopen()
    {
        m_designers.clear();
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
    }

    static void chooseSource(Frm_SetSortGroup *w, const QString &key)
    {
        QTreeWidgetItem *node = w->SourceNodes().Find(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        emit w->TVDataSSG->itemClicked(node, 0);
    }

    // Selects the field tree's node of the key, as a click does.
    static void selectField(Frm_SetSortGroup *w, const QString &key)
    {
        QTreeWidgetItem *node = w->FieldNodes().Find(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        w->TVVMFields->setCurrentItem(node);
        emit w->TVVMFields->itemClicked(node, 0);
    }

    // Runs an adding or renaming command with the name typed into the input box.
    static void withName(Frm_SetSortGroup *w, int command, const QString &name, InputBoxShown *shown = nullptr)
    {
        answerInputBox(name, shown);
        w->ActionFunRun(command);
    }

    // Answers the input boxes that come up one after another with the names in order.
    static void answerNames(const QStringList &names)
    {
        if (names.isEmpty())
            return;
        QTimer::singleShot(0, [names] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no input box for " << names.first().toStdString();
                return;
            }
            box->Txt_Input->setText(names.first());
            box->OKButton->click();
            answerNames(names.mid(1));
        });
    }

    // Picks the entry of the text in the box as the user does.
    static void pick(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Opens the condition builder through the button and answers it with one row, or closes it.
    void answerBuilder(Frm_SetSortGroup *w, QPushButton *button, const QString &field, const QString &op,
                       const QString &value, QStringList *offered = nullptr, QString *shownOld = nullptr)
    {
        QTimer::singleShot(0, [=] {
            Frm_SelWhere *builder = w->WhereBuilder();
            ASSERT_NE(builder, nullptr);
            if (offered) {
                offered->clear();
                for (int i = 0; i < builder->cbo_Field[0]->count(); ++i)
                    *offered << builder->cbo_Field[0]->itemData(i, Qt::UserRole).toString();
            }
            if (shownOld)
                *shownOld = builder->Txt_oldSQL->isHidden() ? QString() : builder->Txt_oldSQL->toPlainText();
            if (field.isEmpty()) {
                builder->QvButClose->click();
                return;
            }
            fillRow(builder, 0, field, op, value);
            builder->QvButFind->click();
        });
        button->click();
    }

    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &notice : messages->notices)
            texts << notice.text;
        return texts;
    }

    // Every TSysVMField row, by key, as "column=value" in the table's column order.
    QMap<QString, QStringList> storedFields()
    {
        QMap<QString, QStringList> rows;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysVMField", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList columns;
            for (const char *column : {"VMF_Name", "VMF_type", "VMF_Key", "VMF_fKey", "VMF_fType", "VMF_Sql",
                                       "VMF_SubSql", "VMF_TopKey", "VMF_TopType", "VMF_Expandone", "VMF_Expandtwo",
                                       "VMF_Expandthree", "VMF_Expandfour"})
                columns << QString(column) + "=" + rs->Field(column).Value().toString();
            rows[rs->Field("VMF_Key").Value().toString()] = columns;
        }
        return rows;
    }

    // A field as stored, in storedFields' form.
    static QStringList storedForm(const QString &name, const QString &key, const QString &fKey, int fType,
                                  const QString &topKey, int topType, const QString &mTable,
                                  const QStringList &texts = {"", "", "", "", ""})
    {
        return {"VMF_Name=" + name,           "VMF_type=1",
                "VMF_Key=" + key,             "VMF_fKey=" + fKey,
                "VMF_fType=" + QString::number(fType), "VMF_Sql=" + texts.value(1),
                "VMF_SubSql=" + texts.value(0), "VMF_TopKey=" + topKey,
                "VMF_TopType=" + QString::number(topType), "VMF_Expandone=" + mTable,
                "VMF_Expandtwo=" + texts.value(2), "VMF_Expandthree=" + texts.value(3),
                "VMF_Expandfour=" + texts.value(4)};
    }

    static QStringList listed(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    static QStringList globalKeys()
    {
        QStringList keys;
        if (gVMFieldCol) {
            for (const std::shared_ptr<VMFieldItem_Cls> &item : *gVMFieldCol)
                keys << item->VMFieldKey();
        }
        return keys;
    }

    static QStringList sourceKeys(const std::shared_ptr<VMFieldDrive_cls> &drive)
    {
        QStringList keys;
        for (const std::shared_ptr<VMFieldItem_Cls> &item : *drive->VMDSubFieldCol())
            keys << item->VMFieldKey();
        return keys;
    }

private:
    std::vector<std::unique_ptr<QWidget>> m_designers;
    SavedQueryLookup m_lookup;
};
