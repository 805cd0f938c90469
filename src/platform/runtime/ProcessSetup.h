#pragma once

namespace platform {

// Settles process-wide settings before anything else runs; called first by every main().
//
// Local times: without TZ the C library re-reads the zone file on every local-time conversion,
// which made reading a record set of dates many times slower. Naming the same zone file in TZ
// keeps the result and lets the library read it once.
void prepareProcess();

// Makes Qt's own standard texts Chinese (the buttons of the file, font, colour and print dialogs),
// from Qt's translations when they are installed; false when they are not. Call once the
// application object exists.
bool installChineseQtTexts();

} // namespace platform
