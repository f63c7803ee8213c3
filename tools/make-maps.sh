#!/bin/sh
# Draws the two built-in maps (US, Canada and Mexico) with the Generic Mapping
# Tools from the public-domain coastline, border and country data of the Debian
# packages gmt, gmt-gshhg-low and gmt-dcw, entirely offline:
#
#   US_Canada_Mexico1.jpg  720 x 480   (formats 720 pixels wide or narrower)
#   US_Canada_Mexico.jpg   1920 x 1080 (wider formats)
#
# A development tool, not a build step: run it after changing the look and
# commit the pictures it writes into stock/maps/.
#   sudo apt-get install gmt gmt-gshhg-low gmt-dcw ghostscript
#   tools/make-maps.sh [output folder]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../stock/maps"}
mkdir -p "$out"
out=$(cd "$out" && pwd)

command -v gmt >/dev/null || { echo "make-maps: gmt is not installed" >&2; exit 1; }
command -v gs >/dev/null || { echo "make-maps: ghostscript is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Modern GMT keeps session files in the working folder; classic mode needs none.
export GMT_SESSION_NAME=vymaps

# Colours: soft water, three gentle land tints so the countries read apart,
# warm grey for other land, darker lines for borders and coasts.
water='#a9cde6'
halo_far='#bcd8ec'
halo_near='#d0e4f2'
land_other='#e7e3da'
land_us='#f4ecd6'
land_ca='#e3ebd3'
land_mx='#f3dfc6'
coast='#5f86a6'
national='#8c6a55'
state='#b9a48f'

# Lambert conformal conic centred on the continent; the frame is given in
# kilometres around the projection centre so each map has exactly its aspect.
proj_centre='-98/39/33/45'

# map <file> <width px> <height px> <x0 km> <x1 km> <y0 km> <y1 km> <line scale> <smallest lake, island km2>
map() {
    file=$1 w=$2 h=$3 x0=$4 x1=$5 y0=$6 y1=$7 s=$8 area=$9
    # At 72 dots per inch one point is one pixel, so the page is the frame.
    J="-JL$proj_centre/${w}p"
    R="-R$x0/$x1/$y0/$y1+uk"
    ps=map.ps
    pen() { echo "$1 * $s" | bc -l | sed 's/^\./0./'; }
    common="$J $R -Di -A$area/0/2 -P --MAP_FRAME_TYPE=plain --PS_LINE_JOIN=round --PS_LINE_CAP=round --PS_MEDIA=${w}px${h}p"

    # Water everywhere, other land in grey.
    gmt pscoast $common -X0 -Y0 -B+n -S"$water" -G"$land_other" -K > $ps
    # The three countries, clipped to the coastline so their fills never spill into the sea.
    gmt pscoast $common -Gc -O -K >> $ps
    gmt pscoast $common -EUS+g"$land_us" -ECA+g"$land_ca" -EMX+g"$land_mx" -O -K >> $ps
    gmt pscoast $common -Q -O -K >> $ps
    # Lakes lie inside the country outlines: paint the water again.
    gmt pscoast $common -S"$water" -O -K >> $ps
    # A soft band of shallow water along the shores, on the water side only.
    gmt pscoast $common -Sc -O -K >> $ps
    gmt pscoast $common -W1/"$(pen 9)"p,"$halo_far" -W2/"$(pen 5)"p,"$halo_far" -O -K >> $ps
    gmt pscoast $common -W1/"$(pen 4)"p,"$halo_near" -W2/"$(pen 2.4)"p,"$halo_near" -O -K >> $ps
    gmt pscoast $common -Q -O -K >> $ps
    # Borders, then the shoreline on top.
    # State and province lines only inside the three countries.
    gmt pscoast $common -EUS,CA,MX+c -O -K >> $ps
    gmt pscoast $common -N2/"$(pen 0.6)"p,"$state" -O -K >> $ps
    gmt pscoast $common -Q -O -K >> $ps
    gmt pscoast $common -N1/"$(pen 1.3)"p,"$national" -O -K >> $ps
    gmt pscoast $common -W1/"$(pen 0.8)"p,"$coast" -W2/"$(pen 0.6)"p,"$coast" -O >> $ps

    # Anti-aliased lines and a high JPEG quality: the map is every movie's backdrop.
    gmt psconvert $ps -Tj -E72 -Qg4 -Qt4 -C-dJPEGQ=95 -Fmap
    mv map.jpg "$out/$file"
    echo "make-maps: wrote $out/$file ($w x $h)"
}

# 720 x 480 (3:2) and 1920 x 1080 (16:9): the whole of the lower 48 states and
# Mexico, Canada from Vancouver Island to Newfoundland and up to Hudson Bay.
# The program knows these areas (USCanadaMexicoHDArea, USCanadaMexicoNTSCArea
# in stock/StockPictures.cpp) to keep a route on its places when the format,
# and with it the map, changes: change both together.
map US_Canada_Mexico1.jpg 720 480 -3200 4000 -2800 2000 0.85 1200
map US_Canada_Mexico.jpg 1920 1080 -3866.667 4666.667 -2800 2000 1.8 300
