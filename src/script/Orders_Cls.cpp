/*
 * Adds script nodes to the keyed list, which then shares them with the caller.
 */
#include "script/Orders_Cls.h"

#include "script/Order_cls.h"

void Orders_Cls::AddItem(const std::shared_ptr<Order_cls> &pOrder, const QString &pKey)
{
    m_orders.Add(pOrder, pKey);
}
