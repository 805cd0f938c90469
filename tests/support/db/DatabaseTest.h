#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives each test a fresh SQLite database file in its own temporary folder, with an open
// connection on it.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString databasePath() const;
    QString folder() const { return m_dir.path(); }

    // Runs statements on the connection, failing the test with the error's text when one throws.
    void exec(const QString &sql);
    ado::RecordsetPtr query(const QString &sql);

    ado::ConnectionPtr conn;

private:
    QTemporaryDir m_dir;
};
