#pragma once

// Window places and sizes are designed in twips, 15 to a pixel (96 dots per inch); every window
// converts through here.
constexpr int tw(int twips)
{
    return (twips >= 0 ? twips + 7 : twips - 7) / 15;
}

// A place or size in pixels, in twips.
constexpr int twipsOf(int pixels)
{
    return pixels * 15;
}
