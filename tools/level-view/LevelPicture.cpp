/*
 * Draws a puzzle level seen from above into an image: the board's parts as they stand in one given
 * state and, if a route is passed, the solver's way through it. World x and z map straight to
 * pixel x and y through one small drawing helper, whose shapes all end in the same per-pixel
 * blend. Nothing tests depth, so the order of drawing decides what covers what: background, cells
 * from low to high, gates, link lines, finishes, pickups, orbs, route and last the hero. Whether a
 * cell is there, and the lantern's light along the route, come from PuzzleRules, so the picture
 * follows the solver's rules.
 */
#include "tools/level-view/LevelPicture.h"

#include <algorithm>
#include <cmath>

#include "game/Tags.h"
#include "hero/LanternColors.h"

namespace {

// Holds the image by reference and must not outlive it. Shape sizes are in world units, with scale
// as pixels per unit, so the drawing code never handles pixels itself.
struct Canvas {
    ew::Image& image;
    float originX, originZ;  // world coordinates of pixel (0, 0)
    float scale;

    float PX(float x) const { return (x - originX) * scale; }
    float PY(float z) const { return (z - originZ) * scale; }

    // Pixels outside the image are dropped here, which lets the shapes run over the edge without
    // clipping of their own. The result is always opaque; c.a only weighs the new colour against
    // what is already there.
    void Blend(int x, int y, const ew::Color& c) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
        const ew::Color was = image.Pixel(x, y);
        const float a = c.a;
        image.SetPixel(
            x, y, {was.r + (c.r - was.r) * a, was.g + (c.g - was.g) * a, was.b + (c.b - was.b) * a, 1.0f});
    }
    // A rectangle in world x/z.
    void Rect(float x0, float z0, float x1, float z1, const ew::Color& c) {
        // Corners may come in either order. Rounding outwards fills every pixel the rectangle
        // touches, so a thin bar does not vanish at a small scale; the end bounds b and e are
        // exclusive.
        const int a = static_cast<int>(std::floor(PX(std::min(x0, x1)))),
                  b = static_cast<int>(std::ceil(PX(std::max(x0, x1))));
        const int d = static_cast<int>(std::floor(PY(std::min(z0, z1)))),
                  e = static_cast<int>(std::ceil(PY(std::max(z0, z1))));
        for (int y = d; y < e; ++y)
            for (int x = a; x < b; ++x)
                Blend(x, y, c);
    }
    // With inner above zero this is a ring. The default of -1 makes the inner limit negative,
    // which no distance falls below, so the disc is filled.
    void Disc(float cx, float cz, float r, const ew::Color& c, float inner = -1.0f) {
        const float px = PX(cx), py = PY(cz), pr = r * scale, pi = inner * scale;
        for (int y = static_cast<int>(py - pr) - 1; y <= static_cast<int>(py + pr) + 1; ++y)
            for (int x = static_cast<int>(px - pr) - 1; x <= static_cast<int>(px + pr) + 1; ++x) {
                // Measured from the pixel's centre, hence the half.
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - px, static_cast<float>(y) + 0.5f - py);
                if (d <= pr && d >= pi) Blend(x, y, c);
            }
    }
    // Fills every pixel whose centre lies within half the width of the segment, which gives round
    // ends. Each pixel is blended once per call, so a translucent line has an even tone.
    void Line(float x0, float z0, float x1, float z1, float width, const ew::Color& c) {
        const float ax = PX(x0), ay = PY(z0), bx = PX(x1), by = PY(z1), w = width * scale * 0.5f;
        const int minX = static_cast<int>(std::min(ax, bx) - w) - 1,
                  maxX = static_cast<int>(std::max(ax, bx) + w) + 1;
        const int minY = static_cast<int>(std::min(ay, by) - w) - 1,
                  maxY = static_cast<int>(std::max(ay, by) + w) + 1;
        // The lower bound on the squared length avoids a division by zero when both ends meet;
        // such a line comes out as a round dot.
        const float dx = bx - ax, dy = by - ay, len2 = std::max(dx * dx + dy * dy, 1e-6f);
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float qx = static_cast<float>(x) + 0.5f - ax, qy = static_cast<float>(y) + 0.5f - ay;
                // The nearest point of the segment as a fraction of its length; without the clamp
                // the line would run on past its ends.
                const float t = std::clamp((qx * dx + qy * dy) / len2, 0.0f, 1.0f);
                if (std::hypot(qx - t * dx, qy - t * dy) <= w) Blend(x, y, c);
            }
    }
    // dx and dz are steps of -1, 0 or 1. For (1, 0) the shaft runs from cx - 0.3 to cx + 0.3, and
    // the two barbs go back from the tip to cx + 0.15, at cz + 0.15 and cz - 0.15. For (0, 0) it
    // shrinks to a dot.
    void Arrow(float cx, float cz, int dx, int dz, const ew::Color& c) {
        const float ex = cx + 0.3f * static_cast<float>(dx), ez = cz + 0.3f * static_cast<float>(dz);
        Line(cx - 0.3f * static_cast<float>(dx), cz - 0.3f * static_cast<float>(dz), ex, ez, 0.08f, c);
        const float sx = static_cast<float>(-dz) * 0.15f, sz = static_cast<float>(dx) * 0.15f;
        Line(ex, ez, ex - 0.15f * static_cast<float>(dx) + sx, ez - 0.15f * static_cast<float>(dz) + sz,
             0.08f, c);
        Line(ex, ez, ex - 0.15f * static_cast<float>(dx) - sx, ez - 0.15f * static_cast<float>(dz) - sz,
             0.08f, c);
    }
};

ew::Color WithAlpha(ew::Color c, float a) {
    c.a = a;
    return c;
}

// Tags not named here get the plain grey; cells with a colour of their own are overridden by the
// caller.
ew::Color GroundColor(const std::string& tag) {
    if (tag == Tags::Woods) return {0.55f, 0.38f, 0.22f, 1.0f};
    if (tag == Tags::GroundSnow) return {0.86f, 0.90f, 0.95f, 1.0f};
    if (tag == Tags::GroundMetal || tag == Tags::TwoSidedMirrorCell) return {0.50f, 0.55f, 0.60f, 1.0f};
    return {0.55f, 0.55f, 0.52f, 1.0f};
}

}  // namespace

// The state must belong to this board, since its arrays are read with the board's ghost, walkway,
// gate and pickup indices. route may be null, and cellPixels must be positive because it is a
// divisor.
ew::Image LevelPicture::Draw(const PuzzleBoard& board, const PuzzleState& state, const SolveResult* route,
                             int cellPixels) {
    const ew::Bounds& e = board.extent;
    // At least one cell each way, so a board with an empty extent still gives an image.
    const int cellsX = std::max(1, static_cast<int>(std::lround(e.max.x - e.min.x)));
    const int cellsZ = std::max(1, static_cast<int>(std::lround(e.max.z - e.min.z)));
    // Half a cell of border on each side: 3 cells at 32 pixels give 3 * 32 + 2 * 16 = 128. The
    // origin is moved back by the same whole number of pixels, so cell edges stay on pixel edges
    // even when cellPixels is odd.
    const int margin = cellPixels / 2;
    ew::Image image(cellsX * cellPixels + 2 * margin, cellsZ * cellPixels + 2 * margin);
    Canvas c{image, e.min.x - static_cast<float>(margin) / static_cast<float>(cellPixels),
             e.min.z - static_cast<float>(margin) / static_cast<float>(cellPixels),
             static_cast<float>(cellPixels)};
    // The whole image is painted opaque first, because everything later blends with what lies
    // under it.
    c.Rect(c.originX, c.originZ, c.originX + static_cast<float>(image.width()) / c.scale,
           c.originZ + static_cast<float>(image.height()) / c.scale, {0.10f, 0.10f, 0.13f, 1.0f});
    const PuzzleRules rules(board);

    // Cells, lowest first, so what stands higher covers what lies under it.
    std::vector<std::size_t> order;
    // Gate solids are left out because gates get a pass of their own below, drawn over all the
    // cells.
    for (std::size_t i = 0; i < board.solids.size(); ++i)
        if (board.solids[i].presence != SolidPresence::GateClosed &&
            board.solids[i].presence != SolidPresence::GateOpen &&
            board.solids[i].presence != SolidPresence::EntryUsed)
            order.push_back(i);
    // Stable, so solids with equally high tops keep the board's order and the same board gives the
    // same picture.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return board.solids[a].box.max.y < board.solids[b].box.max.y;
    });
    for (const std::size_t i : order) {
        const BoardSolid& s = board.solids[i];
        // The inset leaves a dark gap between neighbours: at 32 pixels a cell, 0.04 is 1.28
        // pixels, which the outward rounding turns into one pixel on each side.
        const float x0 = s.box.min.x + 0.04f, x1 = s.box.max.x - 0.04f, z0 = s.box.min.z + 0.04f,
                    z1 = s.box.max.z - 0.04f;
        const float cx = (s.box.min.x + s.box.max.x) * 0.5f, cz = (s.box.min.z + s.box.max.z) * 0.5f;
        const bool here = rules.Present(state, s);
        // Ghost cells are handled before the presence test below, because they are drawn even when
        // they do not carry: paler, and with a dark dot in the middle.
        if (s.presence == SolidPresence::GhostSolid && s.element >= 0) {
            const BoardGhostCell& g = board.ghosts[static_cast<std::size_t>(s.element)];
            const bool trapSet = state.ghostTrapSet[static_cast<std::size_t>(s.element)] != 0;
            // A cell without trap colours keeps showing its ghost colours even when its trap set
            // is on.
            const auto& current = trapSet && !g.trapColor.empty() ? g.trapColor : g.ghostColor;
            const auto& other = trapSet ? g.ghostColor : g.trapColor;
            const float a = here ? 0.85f : 0.35f;
            if (!current.empty()) c.Rect(x0, z0, x1, z1, WithAlpha(current[0], a));
            if (!other.empty()) {
                // The other set on the lower-right half.
                for (float t = 0.0f; t < 1.0f; t += 0.02f)
                    c.Rect(x0 + (x1 - x0) * t, z0, x0 + (x1 - x0) * (t + 0.02f), z0 + (z1 - z0) * t,
                           WithAlpha(other[0], a));
            }
            // The first colour is the fill and each further one a ring inside the last: 0.36 to
            // 0.32 for the second, 0.30 to 0.26 for the third.
            for (std::size_t k = 1; k < current.size(); ++k)
                c.Disc(cx, cz, 0.42f - 0.06f * static_cast<float>(k), WithAlpha(current[k], 0.9f),
                       0.38f - 0.06f * static_cast<float>(k));
            if (!here) c.Disc(cx, cz, 0.12f, {0.1f, 0.1f, 0.13f, 0.8f});
            continue;
        }
        if (!here) continue;
        ew::Color fill = GroundColor(s.tag);
        if (s.tag == Tags::SlidingCell) fill = {0.70f, 0.88f, 0.98f, 1.0f};
        if (s.tag == Tags::OilCell) fill = {0.08f, 0.07f, 0.09f, 1.0f};
        if (s.tag == Tags::TravalatorCell) fill = {0.18f, 0.50f, 0.52f, 1.0f};
        if (s.tag == Tags::TeleportCell) fill = {0.35f, 0.32f, 0.45f, 1.0f};
        // Comes last so that it wins over every colour chosen by tag.
        if (!s.walkable) fill = {0.30f, 0.28f, 0.30f, 1.0f};
        c.Rect(x0, z0, x1, z1, fill);
        switch (s.role) {
            case CellRole::Sliding:
                // Reduces the slide to a step of one; x takes precedence if both parts are set, so
                // the arrow is never diagonal.
                c.Arrow(cx, cz, (s.slideX > 0) - (s.slideX < 0),
                        s.slideX != 0 ? 0 : (s.slideZ > 0) - (s.slideZ < 0), {0.2f, 0.4f, 0.7f, 1.0f});
                break;
            case CellRole::Walkway: {
                const BoardWalkway& w = board.walkways[static_cast<std::size_t>(s.roleIndex)];
                // roleIndex points into the list that fits the role: walkways here, switches for a
                // walkway switch further down.
                const int k = state.walkwayReversed[static_cast<std::size_t>(s.roleIndex)] ? -1 : 1;
                c.Arrow(cx, cz, w.dirX * k, w.dirZ * k, {0.85f, 0.95f, 0.5f, 1.0f});
                break;
            }
            case CellRole::Teleport:
                c.Disc(cx, cz, 0.36f, {0.75f, 0.55f, 1.0f, 1.0f}, 0.26f);
                break;
            case CellRole::GateSwitch:
                c.Disc(cx, cz, 0.22f, {0.95f, 0.80f, 0.25f, 1.0f});
                break;
            case CellRole::EntrySwitch:
                c.Disc(cx, cz, 0.22f, {0.95f, 0.55f, 0.2f, 1.0f});
                break;
            case CellRole::WalkwaySwitch:
                c.Rect(cx - 0.2f, cz - 0.2f, cx + 0.2f, cz + 0.2f, {0.4f, 0.85f, 0.4f, 1.0f});
                break;
            default:
                break;
        }
        if (s.presence == SolidPresence::MeltingIntact && s.element >= 0) {
            // One small bar for each count left: with 3 they start 0.10, 0.24 and 0.38 from the
            // cell's inset edge.
            const int left = state.melting[static_cast<std::size_t>(s.element)];
            for (int k = 0; k < left; ++k)
                c.Rect(x0 + 0.1f + 0.14f * static_cast<float>(k), z1 - 0.2f,
                       x0 + 0.2f + 0.14f * static_cast<float>(k), z1 - 0.08f, {0.95f, 0.85f, 0.6f, 1.0f});
        }
    }

    // Gates, and what drives them.
    for (std::size_t g = 0; g < board.gates.size(); ++g) {
        const BoardGate& gate = board.gates[g];
        const bool closed = state.gateClosed[g] != 0;
        // An exit gate keeps its colour and only fades when open; other gates turn from red to a
        // faint grey.
        const ew::Color bar =
            gate.exit ? ew::Color(0.80f, 0.55f, 0.25f, closed ? 1.0f : 0.45f)
                      : (closed ? ew::Color(0.75f, 0.15f, 0.12f, 1.0f) : ew::Color(0.6f, 0.6f, 0.6f, 0.45f));
        // Its bars run along the thinner side of its box.
        for (const BoardSolid& s : board.solids) {
            // The closed solid is looked up even when the gate is open, as only its box tells
            // which way the gate lies.
            if (s.presence != SolidPresence::GateClosed || s.element != static_cast<int>(g)) continue;
            // A box of 1.0 by 0.2 gives a bar along x, and so does a square one. Only the
            // direction comes from the box; the place is the gate's cell.
            const bool alongX = (s.box.max.x - s.box.min.x) >= (s.box.max.z - s.box.min.z);
            const float cx = gate.cell.x, cz = gate.cell.z;
            if (alongX) {
                c.Rect(cx - 0.48f, cz - 0.09f, cx + 0.48f, cz + 0.09f, bar);
            } else {
                c.Rect(cx - 0.09f, cz - 0.48f, cx + 0.09f, cz + 0.48f, bar);
            }
        }
    }
    for (const BoardSwitch& sw : board.switches) {
        for (const int g : sw.gates)
            c.Line(sw.cell.x, sw.cell.z, board.gates[static_cast<std::size_t>(g)].cell.x,
                   board.gates[static_cast<std::size_t>(g)].cell.z, 0.04f, {0.95f, 0.80f, 0.25f, 0.7f});
        // A negative index means the switch drives no entry gate.
        if (sw.entryGate >= 0)
            c.Line(sw.cell.x, sw.cell.z, board.gates[static_cast<std::size_t>(sw.entryGate)].cell.x,
                   board.gates[static_cast<std::size_t>(sw.entryGate)].cell.z, 0.04f,
                   {0.95f, 0.55f, 0.2f, 0.7f});
    }
    for (std::size_t i = 0; i < board.solids.size(); ++i) {
        const BoardSolid& s = board.solids[i];
        if (s.role != CellRole::WalkwaySwitch) continue;
        const BoardSwitch& sw = board.switches[static_cast<std::size_t>(s.roleIndex)];
        for (const int w : sw.walkways) {
            // A walkway can span several cells, so the switch gets a line to each of them.
            for (const BoardSolid& t : board.solids)
                if (t.role == CellRole::Walkway && t.roleIndex == w)
                    c.Line(sw.cell.x, sw.cell.z, t.box.center().x, t.box.center().z, 0.04f,
                           {0.4f, 0.85f, 0.4f, 0.7f});
        }
    }
    for (const BoardTeleport& tp : board.teleports) {
        if (tp.hasPartner)
            c.Line(tp.cell.x, tp.cell.z, tp.destination.x, tp.destination.z, 0.03f,
                   {0.75f, 0.55f, 1.0f, 0.5f});
    }

    // Things on the board.
    for (const BoardTrigger& f : board.finishes)
        c.Disc(f.box.center().x, f.box.center().z, 0.4f, {1.0f, 0.82f, 0.3f, 1.0f}, 0.3f);
    for (std::size_t k = 0; k < board.pickups.size(); ++k) {
        if (state.taken[k]) continue;
        const BoardPickup& p = board.pickups[k];
        const float x = p.box.center().x, z = p.box.center().z;
        if (p.kind == PickupKind::Cookie) {
            c.Disc(x, z, 0.16f, {0.80f, 0.58f, 0.30f, 1.0f});
            c.Disc(x + 0.04f, z + 0.03f, 0.035f, {0.30f, 0.18f, 0.10f, 1.0f});
        } else if (p.kind == PickupKind::Key) {
            // Six parallel strokes, closing in on the centre, fill one quarter of a diamond; the
            // three lines after them only outline the other quarters.
            for (int r = 0; r < 6; ++r)
                c.Line(x - 0.18f + 0.03f * static_cast<float>(r), z, x,
                       z + 0.18f - 0.03f * static_cast<float>(r), 0.05f, {1.0f, 0.84f, 0.2f, 1.0f});
            c.Line(x - 0.18f, z, x, z - 0.18f, 0.05f, {1.0f, 0.84f, 0.2f, 1.0f});
            c.Line(x + 0.18f, z, x, z - 0.18f, 0.05f, {1.0f, 0.84f, 0.2f, 1.0f});
            c.Line(x + 0.18f, z, x, z + 0.18f, 0.05f, {1.0f, 0.84f, 0.2f, 1.0f});
        } else {
            c.Rect(x - 0.15f, z - 0.2f, x + 0.15f, z + 0.2f, {0.93f, 0.87f, 0.70f, 1.0f});
        }
    }
    for (const OrbSpot& o : state.orbs) {
        c.Disc(o.x, o.z, 0.2f, {1.0f, 1.0f, 1.0f, 0.9f});
        // Smaller than the white disc under it, so a light rim keeps a dark orb visible.
        c.Disc(o.x, o.z, 0.16f, board.palette[o.color]);
    }

    // The solver's way.
    if (route && route->solved && !route->path.empty()) {
        const ew::Color way{1.0f, 0.2f, 0.8f, 0.9f};
        // path holds one state more than moves: moves[i] leads from path[i] to path[i + 1].
        for (std::size_t i = 0; i + 1 < route->path.size(); ++i) {
            const PuzzleState& a = route->path[i];
            const PuzzleState& b = route->path[i + 1];
            const PuzzleMove& m = route->moves[i];
            if (m.kind != MoveKind::Walk) {
                // A move that is not a walk shows as a dot in the light that holds after it.
                // Several in one cell share the same spot, so the last one covers the others.
                const ew::Color light = rules.LightColor(b);
                c.Disc(b.x + 0.22f, b.z + 0.22f, 0.12f, {1.0f, 1.0f, 1.0f, 1.0f});
                c.Disc(b.x + 0.22f, b.z + 0.22f, 0.09f, light);
                continue;
            }
            // The walk as the player walks it, then wherever a cell took the hero.
            const float wx = static_cast<float>(a.x + m.dx * m.cells),
                        wz = static_cast<float>(a.z + m.dz * m.cells);
            c.Line(a.x, a.z, wx, wz, 0.08f, way);
            // From x = 2, a walk of 3 cells along +x ends at 5; if the state after it says 8, a
            // thinner, paler line goes on from 5 to 8.
            if (wx != b.x || wz != b.z) c.Line(wx, wz, b.x, b.z, 0.05f, WithAlpha(way, 0.55f));
        }
    }
    // A dark disc with a white ring, drawn last so that neither route nor orbs hide where the hero
    // stands.
    c.Disc(state.x, state.z, 0.2f, {0.15f, 0.15f, 0.17f, 1.0f});
    c.Disc(state.x, state.z, 0.2f, {1.0f, 1.0f, 1.0f, 1.0f}, 0.14f);
    return image;
}
