#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class CheckBoxArray;
class KeyedTree;
class QScrollArea;
class QvButton;
class SysButton;

// The staff of one post: every user account but the super user as a check box, ticked while the
// user is staff of the post. A tick adds the staff node under the post and its entry in the rights
// tree at once, an untick takes both away; "退出" puts back what this opening changed.
class Frm_SetStationUsr : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_SetStationUsr(QWidget *parent = nullptr);
    ~Frm_SetStationUsr() override;

    QScrollArea *Picbox = nullptr;
    CheckBoxArray *CheRight = nullptr;
    QvButton *QvButton1 = nullptr; // 确定
    QvButton *QvButton2 = nullptr; // 增加用户
    QvButton *QvButton3 = nullptr; // 退出

    // True once a tick changed after the list was loaded; false after the load and after "退出".
    bool SetSave = false;

    // The post whose staff are picked, and the rights tree holding an entry keyed by every post's
    // key. Both are kept until the window closes. Each returns 0.
    Q_INVOKABLE int SetStaButton(SysButton *StaBut);
    Q_INVOKABLE int SetTVChild(KeyedTree *TVTemp);

    // Lists the users again, ticks following the post's staff.
    void LoadUsers();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct StaffSnapshot;

    void prepareBoxes(int rows);
    void boxClicked(int index);
    void addStaff(int index);
    void removeStaff(const QString &name);
    void addUser();
    void exitUndo();

    SysButton *m_post = nullptr;
    KeyedTree *m_tree = nullptr;
    bool m_loaded = false;
    std::unique_ptr<StaffSnapshot> m_snapshot; // the post's staff as this opening found them
};
