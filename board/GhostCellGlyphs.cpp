/*
 * Copies a cell's colour sets into the glyph slots of its materials. Show picks the current and
 * the other set from the cell's state and hands them to Write for each material, and Write fills
 * both slot groups through WriteSet. Show reads cubeColor and trapcolor as they stand, so a swap
 * must update both before calling it.
 */
#include "board/GhostCellGlyphs.h"

#include <string>

#include "board/GhostCellScript.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

const char* const kAccept[GhostCellGlyphs::MAX_GLYPHS] = {"_Accept0", "_Accept1", "_Accept2", "_Accept3"};
const char* const kOther[GhostCellGlyphs::MAX_GLYPHS] = {"_Other0", "_Other1", "_Other2", "_Other3"};

void WriteSet(ew::Material& m, const char* const* names, const std::vector<ew::Color>& set) {
    for (int i = 0; i < GhostCellGlyphs::MAX_GLYPHS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index < set.size()) {
            const ew::Color& c = set[index];
            // Alpha is forced to 1 because alpha 0 marks an empty slot.
            m.SetColor(names[i], ew::Color(c.r, c.g, c.b, 1.0f));
        } else {
            // Unused slots are written too: after a swap from three colours to one, slots 1 and 2
            // would otherwise keep the old glyphs.
            m.SetColor(names[i], ew::Color(0.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

}  // namespace

void GhostCellGlyphs::Write(ew::Material& material, const std::vector<ew::Color>& current,
                            const std::vector<ew::Color>& other, bool trap) {
    WriteSet(material, kAccept, current);
    WriteSet(material, kOther, trap ? other : current);
    material.SetFloat("_Trap", trap ? 1.0f : 0.0f);
}

void GhostCellGlyphs::Show(GhostCellScript& cell) {
    const bool trap = cell.HasTrap();
    const std::vector<ew::Color>& current = cell.cubeColor;
    const std::vector<ew::Color>& other = cell.trapcolor ? cell.GhostColor : cell.TrapColor;
    if (cell.NewCube) {
        // The upper part shows the current set, the lower one the other set.
        for (const auto& r : cell.UpRenderer) {
            if (!r) continue;
            for (ew::Material& m : r->materials())
                Write(m, current, other, trap);
        }
        for (const auto& r : cell.DownRenderer) {
            if (!r) continue;
            // Without a trap, other is the empty TrapColor, and passing it here would blank the
            // lower part's accepted glyphs.
            for (ew::Material& m : r->materials())
                Write(m, trap ? other : current, current, trap);
        }
        return;
    }
    if (!cell.myRenderer) return;
    for (ew::Material& m : cell.myRenderer->materials())
        Write(m, current, other, trap);
}
