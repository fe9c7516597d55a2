#pragma once
// CamObject: a marker with no behaviour of its own. Scenes put it on an
// object that other code finds by its type (a camera rig of the menu's room,
// a drifting prop); it reads and writes nothing.
//
//   object MenuCamera
//       component CamObject

#include "engine/core/Behaviour.h"

class CamObject : public ew::Behaviour {
public:
    CamObject() { SkipFrameCalls(); }
};
