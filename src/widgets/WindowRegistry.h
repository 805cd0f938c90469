#pragma once

// Windows made by name: the dispatcher, the login window and the scripts open windows of other
// subsystems without knowing their classes. Each folder registers its own windows in one function
// (see shell/WindowRegistration.h); the program and the test fixtures call it at start.

#include <QString>

#include <functional>

class QWidget;

namespace WindowRegistry {

using Factory = std::function<QWidget *(QWidget *parent)>;
// Asked before a window is made by name: false refuses it (the gate has told the user why).
using Gate = std::function<bool(const QString &name)>;

// Files the factory under the name (compared without regard to case), replacing one already there.
void Register(const QString &name, Factory factory);
bool Has(const QString &name);
// A new window of that name. A name no folder registered shows "此功能尚未提供。" (information icon)
// and gives null; so does a window the gate refuses, after the gate's own notice.
QWidget *Create(const QString &name, QWidget *parent = nullptr);
// Installs the gate every Create asks (none: every window is made); gives the one it replaces.
// Clear leaves it in place.
Gate SetGate(Gate gate);
// The notice of a function this program does not offer: "此功能尚未提供。".
void ShowNotProvided();
// Forgets every factory (tests).
void Clear();

} // namespace WindowRegistry
