#pragma once

class CUser_cls;

// Whether the signed-in user may change this user's rights; a refusal is told.
bool OrganiseMayChangeUser(const CUser_cls &user);
