#pragma once

#include "platform/ado/Recordset.h"

#include <QString>
#include <QVariant>

#include <memory>

class RunVars_Cls;
class TTable_Cls;

// The kinds of run variable (vType) besides a field's own type code (0 to -7).
namespace RunVarType {
constexpr qint32 SystemGroup = -8; // a group of system values; gRunVar is the one such group
constexpr qint32 DataSet = -9;     // the data set of a host window
constexpr qint32 SystemValue = -5; // each system value, typed as a date and time, the user's id and name too
} // namespace RunVarType

// One node of the tree of named things a command script refers to: a system value, a field of its
// host's data, the host's data set, or a group of them. A host builds a root with no key for each
// run; its children are the variables the script editor offers and the interpreter reads.
class RunVar_cls
{
public:
    // A new group of the six system values ("SysVar", "系统值"), each a child under its own key with no
    // value; the interpreter works their values out when a script reads them. Start-up keeps it as
    // gRunVar.
    static std::shared_ptr<RunVar_cls> NewSystemValues();
    // A host window's root for one run: the system values (when start-up made them), the window's
    // data set as run record set "RESET_" + windowKey, the data-set variable "Reset_" + windowKey
    // named by the caption, and one variable per field of the table ("Field_" + its owning table +
    // "." + its name), without values.
    static std::shared_ptr<RunVar_cls> NewHostRoot(const ado::RecordsetPtr &dataSet, const QString &windowKey,
                                                   const QString &caption, const std::shared_ptr<TTable_Cls> &table);

    QString Vkey;  // the key it lies under among its parent's children unless another was given
    QString VName; // the name shown in the script editor
    qint32 vType = 0;
    // The value; invalid when none was given. A plain value is held as a copy; an object (a record
    // set, a variable) is held as its shared pointer, so every copy of ObjV shares the one object.
    QVariant ObjV;
    // The parent, set by the host that builds the tree. Not owned: the parent owns its children.
    std::weak_ptr<RunVar_cls> FatherVar;

    // The children, created empty on first use.
    std::shared_ptr<RunVars_Cls> RunVars();
    void setRunVars(std::shared_ptr<RunVars_Cls> vars) { m_runVars = std::move(vars); }

    // Kept for the callers that name them; the value lives in ObjV.
    void SetValue(const QVariant &) {}
    QVariant getValue() const { return QVariant(); }

private:
    std::shared_ptr<RunVars_Cls> m_runVars;
};

// The program-wide system values: a child of every root a host builds (so it has no FatherVar).
// Null until start-up makes it.
extern std::shared_ptr<RunVar_cls> gRunVar;
