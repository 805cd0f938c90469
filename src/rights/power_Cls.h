#pragma once

#include <QString>

#include <memory>

class PowerS_Cls;

// One entry of the function-permission list: its position in a user's permission text (PowIndex),
// its caption, its list value and its child entries.
class power_Cls
{
public:
    power_Cls();
    ~power_Cls();

    // The child entries; an empty list is made on first read.
    std::shared_ptr<PowerS_Cls> PowerS();
    void setPowerS(std::shared_ptr<PowerS_Cls> list) { m_children = std::move(list); }

    QString PowName() const { return m_name; }
    void setPowName(const QString &name) { m_name = name; }
    qint16 PowIndex() const { return m_index; }
    void setPowIndex(qint16 index) { m_index = index; }

    QString PoWList; // the entry's list value, a number as text

private:
    qint16 m_index = 0;
    QString m_name;
    std::shared_ptr<PowerS_Cls> m_children;
};
