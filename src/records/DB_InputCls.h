#pragma once

// Single cells of an input sheet bound to fields of a form's data sets: SetCellDB gives each bound
// cell the cell type of its field and the field's value in the data set's current row.

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>

#include <memory>

class DB_TableData;
class RemindSub_Cls;

namespace spread {
class SheetView;
}

// One bound cell: its sheet row and column, and "<selection number>.<field name>".
struct InputCellBinding
{
    qint32 row = 0;
    qint32 col = 0;
    QString fieldName;
};

class DB_InputCls
{
public:
    // The data sets, each under "R" + its selection number.
    using DataSets = KeyedCollection<DB_TableData>;

    // Fills every bound cell, in binding order. Nothing is trapped: no sheet, no binding, a binding
    // without ".", a data set not in the list, or a field that its table or record set lacks
    // reaches the caller as an error.
    void SetCellDB();
    // Reading the saved queries and writing the cells back have no behaviour.
    void ReadDBData() {}
    void WriteDBData() {}

    void setInputSheet(spread::SheetView *sheet) { m_sheet = sheet; } // not owned
    void setInputDataSets(std::shared_ptr<DataSets> dataSets) { m_dataSets = std::move(dataSets); }
    void setCellBindings(QList<InputCellBinding> bindings) { m_bindings = std::move(bindings); }
    void setInputQueries(QList<std::shared_ptr<RemindSub_Cls>> queries) { m_queries = std::move(queries); }

private:
    spread::SheetView *m_sheet = nullptr;
    std::shared_ptr<DataSets> m_dataSets;
    QList<InputCellBinding> m_bindings;
    QList<std::shared_ptr<RemindSub_Cls>> m_queries;
};
