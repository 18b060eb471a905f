# Sourced by the set-up scripts: fetches Debian's libsdl3 source package and unpacks it.

# sdl_source_fetch WORK VERSION: unpacks libsdl3 VERSION (or the suite's own version when that one
# is gone) into WORK/src/sdl, through a private apt configuration in WORK that knows only the
# suite carrying libsdl3's source. Its mirror is the one this machine already uses for Debian, so
# nothing here names a host.
sdl_source_fetch() {
  local work=$1 version=$2 uri dsc
  rm -rf "$work"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        tr ' ' '\n' | grep -v -- '-security' | grep . | head -n 1 || true)
  if [[ -z $uri ]]; then
    uri=$(awk '$1=="deb" && $0 !~ /security/ {for(i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' \
          /etc/apt/sources.list 2>/dev/null || true)
  fi
  [[ -n $uri ]] || { echo "setup: no Debian mirror found in the apt sources" >&2; return 1; }
  printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s trixie main\n' \
    "$uri" >"$work/apt/sources.list"
  local apt_opts=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/none"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Get::List-Cleanup=0" -o "APT::Sandbox::User=root"
  )
  apt-get "${apt_opts[@]}" update -qq
  (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "libsdl3=$version+ds-1" \
     || apt-get "${apt_opts[@]}" source --download-only libsdl3)
  dsc=$(ls "$work/src"/libsdl3_*.dsc | head -n 1)
  (cd "$work/src" && dpkg-source --no-check -x "$dsc" sdl >/dev/null)
}
