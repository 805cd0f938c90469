#include "services/MailServer.h"

std::unique_ptr<MailServer> gMailServer;
