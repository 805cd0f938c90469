/*
 * Owns the field-type names object and publishes it through the global gConst. The message table
 * has to exist first, as the names come from it; when reading fails, the table's state decides
 * which reason is given.
 */
#include "db/PublicConst_Bas.h"

#include "db/Const_Cls.h"
#include "db/Msg_Txt_Cls.h"

#include <QDir>

#include <memory>

namespace PublicConst_Bas {

namespace {
std::unique_ptr<Const_Cls> g_const;
} // namespace

bool InitConst(QString *failure)
{
    // The new object stays in gConst even when ReadConst fails.
    g_const = std::make_unique<Const_Cls>();
    gConst = g_const.get();
    if (gConst->ReadConst())
        return true;
    if (failure) {
        if (!gMsgTxt)
            *failure = QStringLiteral("消息表未载入：") + QDir::toNativeSeparators(Msg_Txt_Cls::LanguageFilePath());
        else if (!gMsgTxt->Loaded())
            *failure = gMsgTxt->LoadFault();
        else
            *failure = QStringLiteral("消息表文件中的字段类型名称（消息 00002）不足八个：")
                       + QDir::toNativeSeparators(gMsgTxt->FilePath());
    }
    return false;
}

void ReleaseConst()
{
    // Cleared before the owner destroys the object, so gConst is not left dangling.
    gConst = nullptr;
    g_const.reset();
}

} // namespace PublicConst_Bas
