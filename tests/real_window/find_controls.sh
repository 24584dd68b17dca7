#!/usr/bin/env bash
# Finds the controls in a region of a screenshot, for a test that clicks them blindly.
# Usage: find_controls.sh SHOT X Y W H
# The region is split into rows of content separated by blank bands of the background colour,
# and each row into pieces separated by gaps wider than a word space. Every piece is a control
# or a label; one line "left top right bottom" (screen pixels, inclusive) is printed per piece.
set -euo pipefail
shot=$1 x=$2 y=$3 w=$4 h=$5

convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:- | od -An -v -tu1 -w3 |
  awk -v ox="$x" -v oy="$y" -v w="$w" -v h="$h" '
  # One pixel "r g b" per line, row by row.
  {
    key = $1 " " $2 " " $3
    colour[(NR - 1) % w, int((NR - 1) / w)] = key
    seen[key]++
  }
  END {
    word_gap = 4      # wider gaps than this separate two pieces (a word space is 3 to 4)
    tolerance = 24    # colour difference that counts as content
    for (k in seen) if (seen[k] > most) { most = seen[k]; background = k }
    split(background, b, " ")
    for (k in seen) {  # each distinct colour once
      split(k, p, " ")
      is_content[k] = 0
      for (i = 1; i <= 3; i++) if (p[i] - b[i] > tolerance || b[i] - p[i] > tolerance) is_content[k] = 1
    }
    for (r = 0; r < h; r++)
      for (c = 0; c < w; c++)
        if (is_content[colour[c, r]]) { mark[c, r] = 1; row_on[r] = 1 }
    r = 0
    while (r < h) {
      if (!row_on[r]) { r++; continue }
      top = r
      while (r < h && row_on[r]) r++
      bottom = r - 1
      if (bottom - top < 6) continue    # a rule or a stray line, nothing to click
      split("", col_on)
      for (c = 0; c < w; c++)
        for (rr = top; rr <= bottom; rr++) if (mark[c, rr]) { col_on[c] = 1; break }
      c = 0
      while (c < w) {
        if (!col_on[c]) { c++; continue }
        left = c; last = c
        while (c < w && (col_on[c] || c - last <= word_gap)) { if (col_on[c]) last = c; c++ }
        right = last
        first_row = -1
        for (rr = top; rr <= bottom; rr++)
          for (cc = left; cc <= right; cc++)
            if (mark[cc, rr]) { if (first_row < 0) first_row = rr; last_row = rr; break }
        print ox + left, oy + first_row, ox + right, oy + last_row
      }
    }
  }'
