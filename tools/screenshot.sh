#!/usr/bin/env bash
# Remakes the game's screenshots (1280 x 720 PNG) with no window and no GPU:
# the game renders through EGL surfaceless on Mesa's software rasteriser.
#   tools/screenshot.sh [out-folder]      (default: out/screenshots)
# Builds the game first (build directory: $BUILD_DIR, default build/).
#
# The characters' shots show each of them on its test level, at the
# desktop's size and at a phone's (390 x 844): the patrol and cookie snails,
# the chasing snail, the boss, the mini-boss and the hatted snails, the
# fox at the start of its battle and caught at its finish, the angler aiming
# at the raccoon from its castle's bridge (tools/screenshot-angler.replay)
# and locked in its cage (tools/screenshot-angler-caged.replay), the archive
# keeper with its lantern in the archives, and a level's fox on its opening
# run; and the ambience of test-walk, its first flock of sparrows crossing in
# view above the raccoon, the lantern on the wall and the sparrow perched
# beside it.
# The map's shot is world 1's map laid out from a player's record
# (tools/screenshot-progress.json: 1-1 to 1-16 finished, 1-2 and 1-7 in
# hardcore, three keys and two pages), opened by walking onto the Autumn
# Wood's portal from where the continued game begins
# (tools/screenshot-map.replay).
# The level flow's shots show the loading cover, the pause menu
# (tools/screenshot-pause.replay), the level-end panel after
# test-mechanisms (its key taken, its page left) and after a hardcore run of
# test-ghost-bridge (tools/screenshot-hardcore.replay), each in English and
# German, at the desktop's size and on a phone (780 x 1688: a 390 x 844 screen
# at two pixels per point).
# The look shots show the board's readability and the worlds' backdrops, at
# the desktop's size and on a phone (780 x 1688): test-look's colour glyphs
# on its ghost cells, its trap cell, its two switches with their gates
# sharing a mark, in the autumn forest; the same after two camera turns
# (tools/screenshot-turn.replay), the raccoon seen through the raised block;
# the board in the snow, workshop and archive backdrops; test-ghost-bridge
# (a cell solid under yellow or cyan) and test-mechanisms in the forest.
# The level display's shots show a level as the canvas shows it: test-
# mechanisms (level 1-2) under its training card as play begins, then once
# the card is closed, a cookie taken
# and the lantern turned green (tools/screenshot-hud.replay), and
# test-ghost-bridge in hardcore mode past its limit (the countdown in red),
# in English and German, on the desktop and on a phone (--touch: with its
# on-screen buttons). Every other shot with a replay runs with
# --no-training: those replays were recorded without the training cards.
# The menus' shots show the main menu with no saved game, the settings
# (tools/screenshot-settings.replay), the gallery's second book
# (tools/screenshot-gallery.replay) and the credits climbing
# (tools/screenshot-credits.replay), in English, German and Japanese.
# The level shots play assets/levels/test-trap.level with the replay
# tools/screenshot-trap.replay: the raccoon on stone beside the faded trap
# cell under its red lantern, the same after the lantern turned blue (the
# trap cell solid), and with a red orb carried (blue + red). The model shots
# show each model on a stone cell.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/out/screenshots}"
build="${BUILD_DIR:-$root/build}"
mkdir -p "$out"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target emberwick
game="$build/main/emberwick"
replay="$root/tools/screenshot-trap.replay"
# Each shot: a name and the game's options.
shots=(
    "trap-red|--level test-trap --no-training --input $replay --frames 110"
    "trap-blue|--level test-trap --no-training --input $replay --frames 200"
    "trap-orb|--level test-trap --no-training --input $replay --frames 330"
    "ghost-bridge|--level test-ghost-bridge --frames 60"
    "mechanisms|--level test-mechanisms --frames 90"
    "mechanisms-solved|--level test-mechanisms --no-training --input $root/tests/game/replays/test-mechanisms.replay --frames 760"
    "walk|--level test-walk --frames 60"
    "model-raccoon|--model raccoon --frames 2"
    "model-raccoon-back|--model raccoon --yaw 150 --frames 2"
    "model-raccoon-front|--model raccoon --yaw 20 --frames 2"
    "rest-after-walking-away|--level test-walk --input $root/tools/screenshot-rest.replay --frames 150"
    "model-orb|--model orb --frames 2"
    "model-ghost-two-part|--model ghost-cell-two-part --frames 2"
    "model-switch|--model cell-switch --frames 2"
    "demo|--demo --frames 90"
    "model-snail|--model snail --yaw 210 --frames 2"
    "model-fox|--model fox --yaw 210 --frames 2"
    "model-angler|--model angler --yaw 200 --frames 2"
    "model-keeper|--model keeper --yaw -50 --frames 2"
    "film-opening-keeper|--film opening --film-at 34 --frames 2"
    "film-opening-gate|--film opening --film-at 48 --frames 2"
    "film-closing-farewell|--film closing --film-at 43 --frames 2"
)
fox_replay="$root/tests/game/replays/test-fox-battle.replay"
characters=(
    "hub|--level AllWorlds --frames 120"
    "map|--level AllWorlds --progress $root/tools/screenshot-progress.json --input $root/tools/screenshot-map.replay --frames 150"
    "snail-patrol|--level test-snail-patrol --frames 150"
    "snail-chase|--level test-snail-chase --frames 40"
    "snail-boss|--level test-snail-boss --frames 40"
    "fox-battle|--level test-fox-battle --frames 30"
    "fox-caught|--level test-fox-battle --no-training --input $fox_replay --frames 1250"
    "angler|--level test-angler-castle --no-training --input $root/tools/screenshot-angler.replay --frames 220"
    "angler-caged|--level test-angler-castle --no-training --input $root/tools/screenshot-angler-caged.replay --frames 840"
    "archive-keeper|--level test-archive-keeper --frames 120"
    "fox-run|--level test-fox-run --frames 150"
    "ambience-flock|--level test-walk --frames 360"
)
for shot in "${shots[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    # shellcheck disable=SC2086
    "$game" --headless --width 1280 --height 720 $args --screenshot "$out/$name.png"
    echo "wrote $out/$name.png"
done
for shot in "${characters[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    for size in 1280x720 390x844; do
        # shellcheck disable=SC2086
        "$game" --headless --width "${size%x*}" --height "${size#*x}" $args --screenshot "$out/$name-$size.png"
        echo "wrote $out/$name-$size.png"
    done
done
look=(
    "look|--level test-look --frames 60"
    "look-occluded|--level test-look --no-training --input $root/tools/screenshot-turn.replay --frames 160"
    "look-snow|--level test-look-snow --frames 60"
    "look-workshop|--level test-look-workshop --frames 60"
    "look-archive|--level test-look-archive --frames 60"
    "look-ghost-bridge|--level test-ghost-bridge --frames 60"
    "look-mechanisms|--level test-mechanisms --frames 90"
)
for shot in "${look[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    for size in 1280x720 780x1688; do
        # shellcheck disable=SC2086
        "$game" --headless --width "${size%x*}" --height "${size#*x}" $args --screenshot "$out/$name-$size.png"
        echo "wrote $out/$name-$size.png"
    done
done
flow=(
    "flow-cover|--level test-mechanisms --frames 1"
    "flow-pause|--level test-mechanisms --no-training --input $root/tools/screenshot-pause.replay --frames 70"
    "flow-level-end|--level test-mechanisms --no-training --input $root/tests/game/replays/test-mechanisms.replay --frames 800"
    "flow-level-end-hardcore|--level test-ghost-bridge --no-training --input $root/tools/screenshot-hardcore.replay --frames 1800"
)
for shot in "${flow[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    for language in en_US de_DE; do
        for size in 1280x720 780x1688; do
            file="$out/$name-${language%_*}-$size.png"
            # The game takes its first language from the system's (LANG).
            # shellcheck disable=SC2086
            env -u LC_ALL LC_MESSAGES="$language.UTF-8" LANG="$language.UTF-8" "$game" --headless --width "${size%x*}" --height "${size#*x}" $args \
                --screenshot "$file"
            echo "wrote $file"
        done
    done
done
hud=(
    "level-card|--level test-mechanisms --frames 62"
    "level-hud|--level test-mechanisms --input $root/tools/screenshot-hud.replay --frames 350"
    "level-hud-hardcore|--level test-ghost-bridge --no-training --input $root/tools/screenshot-hardcore.replay --frames 1440"
)
for shot in "${hud[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    for language in en_US de_DE; do
        for size in 1280x720 780x1688; do
            file="$out/$name-${language%_*}-$size.png"
            # A phone shows its on-screen buttons from the start.
            touch=""
            if [ "$size" = 780x1688 ]; then touch="--touch"; fi
            # shellcheck disable=SC2086
            env -u LC_ALL LC_MESSAGES="$language.UTF-8" LANG="$language.UTF-8" "$game" --headless --width "${size%x*}" --height "${size#*x}" $args $touch \
                --screenshot "$file"
            echo "wrote $file"
        done
    done
done
menus=(
    "start-film|--frames 240"
    "menu|--no-film --frames 60"
    "menu-settings|--no-film --input $root/tools/screenshot-settings.replay --frames 70"
    "menu-gallery|--no-film --input $root/tools/screenshot-gallery.replay --frames 100"
    "menu-credits|--no-film --input $root/tools/screenshot-credits.replay --frames 400"
)
for shot in "${menus[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    for language in en_US de_DE ja_JP; do
        for size in 1280x720 780x1688; do
            file="$out/$name-${language%_*}-$size.png"
            # shellcheck disable=SC2086
            env -u LC_ALL LC_MESSAGES="$language.UTF-8" LANG="$language.UTF-8" "$game" --headless --width "${size%x*}" --height "${size#*x}" $args \
                --screenshot "$file"
            echo "wrote $file"
        done
    done
done
