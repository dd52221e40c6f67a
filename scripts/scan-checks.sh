# Sourced by scripts/scan-dialog.sh and scripts/scan.sh: the checks of their
# options, what they may do with an output folder, the notification names and
# the requests a log names. The script sets script_name and defines usage
# before it calls these.
scan_checks_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# A bad option: named, the usage, exit 2.
bad() { echo "$script_name: $*" >&2; usage; exit 2; }

# need_value OPTION "$@": the option has a value, or an error naming it.
need_value() { [[ $# -ge 2 && -n $2 && $2 != --* ]] || bad "$1 needs a value"; }

# check_count OPTION VALUE MAX: a whole number from 1 to MAX.
check_count() {
  local option=$1 value=$2 max=$3
  [[ $value =~ ^[0-9]+$ ]] && ((10#$value >= 1 && 10#$value <= max)) ||
    bad "$option '$value' is not a whole number from 1 to $max"
}

kScanOctet='(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])'
kScanLoopbackAddress="127\.$kScanOctet\.$kScanOctet\.$kScanOctet"

# check_loopback_address OPTION VALUE: 127.x.y.z, each part 0 to 255.
check_loopback_address() {
  [[ $2 =~ ^$kScanLoopbackAddress$ ]] ||
    bad "$1 '$2' is not a loopback address 127.x.y.z (each part 0 to 255)"
}

# check_device_url OPTION VALUE: http(s)://host[:port] with a loopback host
# (127.x.y.z or [::1]) and no path. Nothing else may be contacted from here;
# a host name is refused too, since looking it up would ask a name server.
check_device_url() {
  local option=$1 url=$2
  if [[ $url =~ ^https?://($kScanLoopbackAddress|\[::1\])(:([0-9]{1,5}))?/?$ ]]; then
    local port=${BASH_REMATCH[6]:-80}
    ((10#$port >= 1 && 10#$port <= 65535)) && return 0
  fi
  bad "$option '$url' is not http://HOST[:PORT] or https://HOST[:PORT] on a loopback address" \
      "(127.x.y.z or [::1], port 1 to 65535, no path)"
}

# Output folders. A script writes its files into a folder that holds none of
# the user's: a given folder must be missing or empty. Its own default folder
# names, in this list inside it, what a run made there; the next run removes
# those (and nothing else) before it starts.
readonly kOwnFilesList=.files-made-by-kelvo-scripts

# check_empty_folder OPTION FOLDER: missing or empty, else the error names
# what is there (exit 2).
check_empty_folder() {
  local option=$1 folder=$2 held
  [[ -e $folder ]] || return 0
  [[ -d $folder ]] || bad "$option '$folder' is not a folder"
  held=$(cd "$folder" && ls -A | head -3 | paste -sd, | sed 's/,/, /g')
  [[ -z $held ]] && return 0
  bad "$option '$folder' holds files already ($held$( (($(ls -A "$folder" | wc -l) > 3)) && echo ", ...")):" \
      "give an empty or new folder; the scripts delete no file they did not make"
}

# clear_own_files FOLDER: removes what the list names (files, then the
# folders that are empty then), and the list.
clear_own_files() {
  local folder=$1 name
  [[ -f $folder/$kOwnFilesList ]] || return 0
  while IFS= read -r name; do
    # Only names inside the folder, as record_own_files writes them.
    [[ -n $name && $name != /* && /$name/ != */../* ]] || continue
    if [[ $name == */ ]]; then
      rmdir -- "$folder/$name" 2>/dev/null
    elif [[ -f $folder/$name && ! -L $folder/$name ]]; then
      rm -f -- "$folder/$name"
    fi
  done <"$folder/$kOwnFilesList"
  rm -f -- "$folder/$kOwnFilesList"
}

# record_own_files FOLDER: names everything in the folder as this run's (the
# folder held nothing when the run started): files first, then folders,
# deepest first.
record_own_files() {
  local folder=$1
  [[ -d $folder ]] || return 0
  { find "$folder" -mindepth 1 -type f ! -name "$kOwnFilesList*" -printf '%P\n'
    find "$folder" -mindepth 1 -depth -type d -printf '%P/\n'; } >"$folder/$kOwnFilesList.new" &&
    mv -f -- "$folder/$kOwnFilesList.new" "$folder/$kOwnFilesList"
}

# prepare_out_folder OPTION FOLDER IS_DEFAULT: the default folder is cleared
# of what an earlier run made; then it, like a given one, must be empty.
prepare_out_folder() {
  local option=$1 folder=$2 is_default=$3
  ((is_default)) && clear_own_files "$folder"
  check_empty_folder "$option" "$folder"
}

# The notification names, from the header that defines them (one table for
# every script and for the code).
declare -A kNotificationNames=()
while read -r name code; do
  kNotificationNames[$code]=$name
done < <(sed -n 's/^ *\(QRL_NOTIFY_[A-Z_]*\) *= *\([0-9]*\),.*/\1 \2/p' "$scan_checks_top/Common/ScanNotification.h")

# notification_name CODE: its name, or "unknown".
notification_name() { echo "${kNotificationNames[$1]:-unknown}"; }

# print_requests PREFIX LOG...: each request the scan client says it sent
# ("Sending <Operation> to <URL>") as "PREFIX: request <Operation> <URL>". A
# log without such lines gets one line that says so: no scheme or address
# is made up from the options.
print_requests() {
  local prefix=$1
  shift
  local lines
  lines=$(sed -n 's/\r$//; s/.*Sending \([A-Za-z][A-Za-z0-9]*\) to \(https\{0,1\}:\/\/[^ ]*\) *$/\1 \2/p' \
            "$@" 2>/dev/null)
  if [[ -z $lines ]]; then
    echo "$prefix: the log names no request that was sent (the scan client writes none there)"
    return 0
  fi
  while read -r operation url; do echo "$prefix: request $operation $url"; done <<<"$lines"
}

# port_in_use ADDRESS PORT: true when a TCP socket listens there, or on the
# same port of every address (which takes it too). Read from the kernel's
# table: nothing is sent.
port_in_use() {
  local a b c d
  IFS=. read -r a b c d <<<"$1"
  local own any any6
  own=$(printf '%02X%02X%02X%02X:%04X' "$d" "$c" "$b" "$a" "$2")
  any=$(printf '00000000:%04X' "$2")
  any6=$(printf '%032d:%04X' 0 "$2")
  awk -v own="$own" -v any="$any" -v any6="$any6" \
    '$4 == "0A" && ($2 == own || $2 == any || $2 == any6) {found = 1} END {exit !found}' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# plural COUNT WORD [PLURAL]: "1 page", "2 pages".
plural() { if (($1 == 1)); then echo "$1 $2"; else echo "$1 ${3:-$2s}"; fi; }
