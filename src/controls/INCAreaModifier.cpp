/*
 * Creates the life token with the painter and ends it likewise.
 */
#include "controls/INCAreaModifier.h"

INCAreaModifier::INCAreaModifier() : m_token(std::make_unique<QObject>()) {}

INCAreaModifier::~INCAreaModifier() = default;
