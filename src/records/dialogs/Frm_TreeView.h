#pragma once

// The index tree pane "引索" of a record window: the user picks a field, the tree lists its
// distinct values (a date field's year-and-month texts), and a double click on a value filters the
// record window to it through its function object's IndexWhere.

#include <QWidget>

#include <memory>
#include <vector>

class FunForm_cls;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TField;
class TFields;

class Frm_TreeView : public QWidget
{
    Q_OBJECT
public:
    explicit Frm_TreeView(QWidget *parent = nullptr);

    // Keeps the function object and lists the fields of the collection that belong to a table and
    // are not hidden. The tree stays as it is until a field is picked.
    Q_INVOKABLE void SetIndexTable(std::shared_ptr<FunForm_cls> pFunconfig, std::shared_ptr<TFields> pFiles);

    // Builds the tree of the picked field's values.
    void ImgCob_Click();
    // Filters the record window to the node's value (the root: to every record).
    void TreeV_DblClick(QTreeWidgetItem *node);

    QComboBox *ImgCob = nullptr;
    QTreeWidget *TreeV = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The picked field, as the function object's column set knows it.
    std::shared_ptr<TField> PickedField() const;
    QString NodeCondition(const TField &field, QTreeWidgetItem *node) const;

    std::shared_ptr<FunForm_cls> m_funConfig;
    std::shared_ptr<TFields> m_fields;
    std::vector<std::shared_ptr<TField>> m_items; // the fields behind the items of ImgCob
    QStringList m_levelMarks;                     // "[无]", "年", "月"
};
