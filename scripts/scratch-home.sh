# Sourced by the scripts that build or run the programs:
#   . scripts/scratch-home.sh DIR
# points the data and cache folders (XDG_DATA_HOME, XDG_CACHE_HOME) at
# DIR/data and DIR/cache, so that nothing a script runs writes into the
# user's own history (~/.local/share/fieldbook) or caches.
export XDG_DATA_HOME="$1/data" XDG_CACHE_HOME="$1/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
