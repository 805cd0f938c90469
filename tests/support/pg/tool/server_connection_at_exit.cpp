// A program that still holds a server connection when it ends, in an object made before any
// connection was opened, so that the object goes after every static object made later.
//
//   server_connection_at_exit <connection text>
//
// Opens two connections, closes one (the closed one is kept for reuse) and keeps the other in the
// global object, then ends normally: 0 once both were open, 1 when the server could not be reached.

#include "core/TrappedError.h"
#include "platform/ado/Connection.h"

#include <iostream>

namespace {

struct HeldToTheEnd
{
    ado::ConnectionPtr connection;
};

// Made before main, so destroyed after whatever the first opening made.
HeldToTheEnd gHeld;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: server_connection_at_exit <connection text>" << std::endl;
        return 2;
    }
    const QString text = QString::fromLocal8Bit(argv[1]);
    try {
        const ado::ConnectionPtr closed = ado::Connection::create();
        closed->Open(text);
        gHeld.connection = ado::Connection::create();
        gHeld.connection->Open(text);
        closed->Close();
    } catch (const TrappedError &e) {
        std::cerr << e.Description.toStdString() << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    return 0;
}
