#include "ui/DialogTrigger.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/CanvasCalls.h"
#include "progress/SaveLoadScript.h"

void DialogTrigger::DescribeFields(ew::FieldTable& f) {
    f.Add("DialogNum", DialogNum);
    f.Add("MinPhase", MinPhase);
    f.Add("MaxPhase", MaxPhase);
}

void DialogTrigger::Start() {
    if (CanvasCalls::Present() && InPhase(SaveLoadScript::Nodes.GamePhase)) return;
    gameObject().SetActive(false);
}

void DialogTrigger::SetDialog() {
    // The story may bring the raccoon by a dialog's place in more than one
    // way, so a dialog can have a zone on each: the first one entered speaks
    // (unless a twin already moved the story past its window) and its twins
    // go with it.
    if (InPhase(SaveLoadScript::Nodes.GamePhase)) CanvasCalls::SetDialog(DialogNum);
    for (DialogTrigger* zone : world()->FindObjectsOfType<DialogTrigger>())
        if (zone != this && zone->DialogNum == DialogNum) zone->gameObject().SetActive(false);
    gameObject().SetActive(false);
}
