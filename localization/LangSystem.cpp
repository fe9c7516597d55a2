/*
 * Picks the language, loads the text table and steps through the languages on request. Awake
 * settles GameManager::Language and fills GameManager::LocalizeText; Start then turns the code
 * into a 1-based position, which SwitchButton and GetFlag work from. A switch writes the new code
 * to both the preferences and GameManager, but does not read the table again, since it holds every
 * language.
 */
#include "localization/LangSystem.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "localization/LocalizationTable.h"
#include "localization/TextLookup.h"

void LangSystem::DescribeFields(ew::FieldTable& fields) {
    fields.Add("flags", flags);
    fields.Add("TextFile", TextFile);
    fields.Add("FlagText", FlagText);
}

void LangSystem::Awake() {
    // A second canvas made by a later scene load goes at once; the running
    // canvas's language system has read the table, which never changes.
    const GameCanvas* canvas = GetComponent<GameCanvas>();
    // GameManager::CanvasGame must already point at this canvas, or nothing is loaded. Without a
    // GameCanvas beside it the component carries on.
    if (canvas && GameManager::CanvasGame.get() != canvas) return;
    ChooseLanguage();
    ReadTable();
}

void LangSystem::Start() {
    FindPosition();
}

void LangSystem::ChooseLanguage() {
    ew::PreferenceStore& prefs = ew::Prefs();
    // The device is asked only while no entry exists, so a later change of device language does
    // not override the stored choice.
    if (!prefs.HasKey(LANGUAGE_ENTRY))
        prefs.SetString(LANGUAGE_ENTRY, LanguageCodes::FromSystemLanguage(ew::SystemLanguage::Query()));
    GameManager::Language = prefs.GetString(LANGUAGE_ENTRY);
}

void LangSystem::ReadTable() {
    if (TextFile.empty()) {
        LocalizationTable::ReportMissing();
        return;
    }
    LocalizationTable::ReadFile(TextFile, GameManager::LocalizeText);
}

void LangSystem::FindPosition() {
    // An unknown code matches nothing and leaves the position as it was.
    for (std::size_t i = 0; i < _langArray.size(); ++i) {
        if (_langArray[i] == GameManager::Language) {
            _langIndex = static_cast<int>(i) + 1;
            return;
        }
    }
}

void LangSystem::SwitchButton(bool plus) {
    const int count = static_cast<int>(_langArray.size());
    if (plus) {
        // The position stays within 1..11: next from 11 gives 1, previous from 1 gives 11.
        _langIndex = _langIndex >= count ? 1 : _langIndex + 1;
    } else {
        _langIndex = _langIndex <= 1 ? count : _langIndex - 1;
    }
    const std::string code(_langArray[static_cast<std::size_t>(_langIndex - 1)]);
    ew::Prefs().SetString(LANGUAGE_ENTRY, code);
    // Set before the name lookup and the voice change, so both run with the new language in place.
    GameManager::Language = code;
    if (FlagText) FlagText->SetText(TextLookup::Get("LANGUAGE_NAME"));
    CanvasCalls::ChangeVoices();
}

std::string LangSystem::GetFlag() const {
    const auto slot = static_cast<std::size_t>(_langIndex - 1);
    // The flag list is a scene field and may be shorter than the language list.
    return slot < flags.size() ? flags[slot] : std::string();
}
