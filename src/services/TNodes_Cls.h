#pragma once

#include <QString>

#include <memory>

class TreeView_Cls;

// One node of the help tree: its links to other nodes by key, and its tag object with the key,
// caption, type and the help HTML held in memory. The node's row in TSysHelpWord is found by its
// key; the help HTML is read on first use and written one node at a time.
class TNodes_Cls
{
public:
    TNodes_Cls();
    ~TNodes_Cls();

    // The held help HTML; read from the table when none is held (the default when the row has none).
    QString GetHelpInKey(const QString &pDefaultHtml);
    // Reads the help HTML from the table into the node; an empty one gives the default, which the
    // node then holds. An error is reported and gives the default.
    QString ReadHelpInKey(const QString &pDefaultHtml);
    // Writes the node's row (appended when there is none) with its caption, links and type, and the
    // given HTML as its help when that is not empty (else the held HTML). False after a reported error.
    bool SaveHelpToDBInKey(const QString &pHtml);

    std::shared_ptr<TreeView_Cls> TNode() const { return m_node; }
    void setTNode(std::shared_ptr<TreeView_Cls> node) { m_node = std::move(node); }
    QString TNChild() const { return m_child; }
    void setTNChild(const QString &value) { m_child = value; }
    QString TNRBrother() const { return m_rBrother; }
    void setTNRBrother(const QString &value) { m_rBrother = value; }
    QString TNLBrother() const { return m_lBrother; }
    void setTNLBrother(const QString &value) { m_lBrother = value; }
    QString TNParent() const { return m_parent; }
    void setTNParent(const QString &value) { m_parent = value; }

    // Reads the help HTML from the table again; empty when the row has none or there is no row.
    // Errors reach the caller.
    void GetStr_TV();
    // Clears the help of the node in the table (the row stays) and in memory.
    void DelFromDB();

private:
    std::shared_ptr<TreeView_Cls> m_node;
    QString m_child;
    QString m_rBrother;
    QString m_lBrother;
    QString m_parent;
};

// The key as a text literal of the connected database, quotes and all.
QString helpKeyLiteral(const QString &key);
