#!/usr/bin/env bash
# Draws the toolkit's windows into PNG pictures for review: every message
# box of the program in each language at 100 % and at 200 % (named ...@2x),
# boxes with long paths and the keyboard focus on a button, the toolkit's
# demo window and the window of the program's own controls with its open
# menus (offscreen and, when xvfb-run is installed, on an X server), and
# every page of the main window with its assist menu in each language, at
# its size and maximised (build/renders/window/). The pictures land in
# build/renders/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(scripts/build.sh | tail -n 1)
mkdir -p "$build_dir/renders"
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale "$build_dir/tests/ui/popups_tests" \
        --gtest_filter='MessageBox.EveryBoxFitsItsTextsInBothLanguagesAndRenders:MessageBox.ALongPathShowsWholeInsideTheBox' \
        >/dev/null
done
QT_QPA_PLATFORM=offscreen "$build_dir/tests/ui/main_window_tests" \
    --gtest_filter='MainWindow.EveryPageIsTidyInEachLanguageAndSize' >/dev/null
QT_QPA_PLATFORM=offscreen "$build_dir/src/ui/demo/korvane-toolkit-demo" --auto "$build_dir/renders/demo-offscreen.png"
QT_QPA_PLATFORM=offscreen "$build_dir/src/ui/demo/korvane-controls-demo" --auto "$build_dir/renders/controls-offscreen"
if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a "$build_dir/src/ui/demo/korvane-toolkit-demo" --auto "$build_dir/renders/demo-xvfb.png"
    QT_QPA_PLATFORM=xcb xvfb-run -a "$build_dir/src/ui/demo/korvane-controls-demo" --auto "$build_dir/renders/controls-xvfb"
fi
ls -R "$build_dir/renders"
