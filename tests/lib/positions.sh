# Where the end-to-end tests click: one table of named screen positions ("X Y") in the
# 900 × 600 main window at (0, 0) of the 1280 × 800 Xvfb screen. The main area (the stage)
# is the left 550 pixels, the side bar the right 350; the head bar is the top row of both.
# Pass a position unquoted: click_at $POS_BACK_BUTTON. Sourced by e2e.sh; defines only.

# Head bar.
POS_EXIT_BUTTON="520 30"          # exit (the window's close button); refused during an exam
POS_BACK_BUTTON="575 29"          # the side bar's back arrow: from the course page to the list
POS_SETTINGS_BUTTON="875 29"      # the side bar's settings button
POS_DOWNLOADS_BUTTON="845 29"     # the course list's download list button

# The download list page.
POS_DOWNLOADS_BACK="575 29"       # its back arrow: to the course list
POS_DOWNLOADS_PAUSE="845 29"      # its pause/download button
POS_DOWNLOADS_ROW_1_DELETE="572 85" # the first entry's delete button

# Side bar: the course list and the course page.
POS_COURSE_ROW_1="600 88"         # the first course of the course list
POS_PAGE_SEARCH_BUTTON="875 29"   # the course page's search button (opens its search field)
POS_PAGE_SEARCH_CLOSE="875 29"    # the search field's close button, in the same place
POS_PAGE_SAID_1="620 86"          # the first row of places found in the captions, at the page's top
POS_SEGMENT_HEAD_1="620 86"       # the course page's first segment head (opens and closes it)
POS_CONTENT_X=620                 # the contents' column
POS_CONTENT_TOP=147               # first content row below a segment head with a description
                                  # (the first segment of tests/fixtures/make_course.py)
POS_CONTENT_TOP_BARE=119          # first content row below a head without one (exam_course.py,
                                  # the manifest course of test_course_make)
POS_CONTENT_STEP=32               # from one content row to the next
POS_CONTENT_UNFOLD=55             # how far the open content's description moves the rows below it
POS_MADE_SEGMENT_HEAD_2="620 201" # test_course_make's second segment head (first one open, two rows)
POS_MADE_CONTENT_TOP_2=235        # the first content row of that second segment once open

# content_at N [OPEN] [TOP]: the position of the N-th content row (1-based) of an open segment
# whose first row is at TOP (default POS_CONTENT_TOP); OPEN is the number of the open (unfolded)
# content above, 0 or none for none.
content_at() {
  local y=$((${3:-$POS_CONTENT_TOP} + POS_CONTENT_STEP * ($1 - 1)))
  [ "${2:-0}" -gt 0 ] && [ "${2:-0}" -lt "$1" ] && y=$((y + POS_CONTENT_UNFOLD))
  echo "$POS_CONTENT_X $y"
}

# The settings page.
POS_SETTINGS_LANGUAGE="777 134"   # the language box
POS_SETTINGS_DL_FROM="777 412"    # the night download window's "From" box
POS_SETTINGS_LABELS="580 380"     # over the labels (the wheel scrolls the page, not a box)
POS_SETTINGS_RESET_DB="727 559"   # "Reset Database", once the page is scrolled to its end

# The stage (main area) and its overlays.
POS_STAGE="200 300"               # the picture, away from the overlays in its middle
POS_STAGE_LOW="300 420"           # two points of the lower picture: moving from one to the
POS_STAGE_LOWER="300 430"         # other shows the foot bar (show_controls)
POS_SEEK_Y=551                    # the seek bar's row in the foot bar
POS_SEEK_LATE="520 551"           # the seek bar some nine tenths along (54 s of 60 and more)
POS_SEEK_END="880 551"            # the seek bar's far right end
POS_PLAY_ICON="21 569 20 20"      # the foot bar's play/pause button: its icon's box (X Y W H)
POS_PLAY_ICON_MIDDLE="30 573 2 12" # a thin column through that icon's middle: solid white under
                                  # the play triangle, dark in the gap between the pause bars
POS_ERROR_REDOWNLOAD="165 383"    # the error overlay's Redownload button
POS_GO_TO_EXAM="274 374"          # the prerequisite overlay's "Go to Exam" button
POS_DIALOG_CLOSE="450 348"        # the single Close button of the centred message dialog
POS_DIALOG_CONFIRM="532 348"      # the right-hand (confirming) button of a two-button dialog
