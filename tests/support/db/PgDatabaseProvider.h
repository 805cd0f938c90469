#pragma once

#include <QString>
#include <memory>

// A fresh database on the PostgreSQL test server, dropped when the returned handle goes. Without a
// configured server it returns null and says why in `reason`.
std::shared_ptr<void> createPgTestDatabase(QString *connectionText, QString *reason);
