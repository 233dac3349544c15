#!/usr/bin/env bash
# Writes samples/HELLO: a FIAD file of three tape records holding a small TI BASIC
# program as a memory image, the way the console's SAVE CS1 puts a program on tape:
#
#   10 PRINT "HELLO FROM LORVENIX!"
#   20 PRINT "THIS PROGRAM CAME TO YOU"
#   30 PRINT "ON A TAPE MADE BY OUR"
#   40 PRINT "WRITE COMMAND."
#   50 END
#
# The image starts with four big-endian words: the first and last address of
# the line number table XORed (a check word), the table's last address, its
# first address, and the last address of the program (>37D7, the usual top of
# a console's program memory). The table holds one entry per line, the highest
# line number first: the line number and the address of the line's first token.
# Below the top lie the lines, the first line typed highest: a length byte, the
# tokens (>9C PRINT, >C7 a quoted string with its length, >8B END), a closing 0.
# The image is 130 bytes, so it fills three 64-byte records, the rest zero; the
# FIAD header is the one the Read command writes for three records.
set -euo pipefail
cd "$(dirname "$0")"

lines=(10 20 30 40 50)
texts=("HELLO FROM LORVENIX!" "THIS PROGRAM CAME TO YOU" "ON A TAPE MADE BY OUR" "WRITE COMMAND." "")

hex=""          # the image being built, as pairs of hex digits
byte() { hex+=$(printf '%02x' "$1"); }
word() { byte $(($1 >> 8)); byte $(($1 & 255)); }

# The tokens of one line with its closing 0 and, in front, its length byte.
line_bytes() {
  local text=$1 body
  if [ -z "$text" ]; then
    body="8b"
  else
    body=$(printf '9cc7%02x' "${#text}")$(printf '%s' "$text" | od -An -v -tx1 | tr -d ' \n')
  fi
  body+="00"
  printf '%02x%s' $((${#body} / 2)) "$body"
}

top=$((0x37D7))
program=""      # the lines, last typed (lowest address) first
declare -A token_at
for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
  token_at[$i]=$((${#program} / 2 + 1))   # offset of the token behind the length byte
  program+=$(line_bytes "${texts[$i]}")
done
table_size=$((4 * ${#lines[@]}))
table_first=$((top - ${#program} / 2 - table_size + 1))
table_last=$((table_first + table_size - 1))
text_first=$((table_last + 1))

word $((table_first ^ table_last))
word $table_last
word $table_first
word $top
for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
  word "${lines[$i]}"
  word $((text_first + token_at[$i]))
done
hex+=$program

records=3
image_bytes=$((${#hex} / 2))
[ "$image_bytes" -le $((records * 64)) ] || { echo "the program needs more than $records records" >&2; exit 1; }

# The FIAD header: name, flags 1 (program), one sector, EOF offset 192; then the data, padded to the sector.
header=$(printf 'HELLO     ' | od -An -v -tx1 | tr -d ' \n')
header+="0000""01""00""0001""c0"
header+=$(printf '%0222d' 0)
data=$hex$(printf "%0$((2 * (256 - image_bytes)))d" 0)
printf '%b' "$(printf '%s%s' "$header" "$data" | sed 's/../\\x&/g')" > HELLO
