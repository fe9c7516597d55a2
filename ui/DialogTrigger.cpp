#include "ui/DialogTrigger.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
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
    CanvasCalls::SetDialog(DialogNum);
    gameObject().SetActive(false);
}
