#pragma once

// The role boxes of a post, as every window that edits a post's roles shows and edits them: box 0
// "选择所有角色", box k the k-th role (caption its name, tag its key), ticked while the post holds it.

#include "common/KeyedCollection.h"

class CheckBoxArray;
class Role_Cls;
class SysButton;

namespace postroles {

// Captions, tags, shows and ticks boxes 0 to the number of roles; the boxes must exist. No roles:
// box 0 alone.
void ShowBoxes(CheckBoxArray &boxes, const KeyedCollection<Role_Cls> *roles, SysButton &post);
// One change of box `index` in the post's roles, in memory: a ticked box adds its role (a new
// Role_Cls of the box's tag and caption) unless the post holds it, a cleared one removes it; box 0
// does so for every shown box after it, and hidden boxes are left alone.
void EditByBox(const CheckBoxArray &boxes, qint32 index, SysButton &post);

} // namespace postroles
