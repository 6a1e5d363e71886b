#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and its companions,
# Box2D, the image, font and sound codecs, Nettle, GoogleTest) from Debian's
# source packages with emscripten, once, into a cache folder keyed by a hash
# of this script. Prints the prefix folder on its last line. Two builds at
# once take turns: the second waits for the first and then uses its prefix.
#
#   scripts/web-deps.sh            build what is missing, print the prefix
#   WORDSHOOT_WEB_CACHE=DIR        where the cache lives (default ~/.cache/wordshoot-web)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
KEY=$(sha256sum "$HERE/web-deps.sh" | cut -c1-16)
CACHE=${WORDSHOOT_WEB_CACHE:-$HOME/.cache/wordshoot-web}
PREFIX=$CACHE/deps-$KEY
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi
mkdir -p "$CACHE"
exec 9>"$CACHE/lock-$KEY"
if ! flock -n 9; then
  echo "web-deps: another build of these libraries is running; waiting for it" >&2
  flock 9
fi
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi
export NODE_PATH=/usr/share/nodejs
# Chains of libraries build side by side: most of the time goes into
# single-threaded configure checks.
JOBS=$(nproc)
WORK=$CACHE/work-$KEY
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/src" "$PREFIX"
echo "web-deps: building into $PREFIX (logs in $WORK)" >&2

# Debian's tarballs, unpacked without dpkg-source (no Debian patches needed here).
fetch() {  # fetch SOURCE-PACKAGE -> prints the unpacked folder
  local pkg=$1 dir=$WORK/src/$1
  mkdir -p "$dir"
  (cd "$dir" && { apt-get source -qq --download-only "$pkg" >>"$LOG" 2>&1 ||
                  apt-get source -qq --download-only "$pkg/bookworm" >>"$LOG" 2>&1; })
  local orig
  orig=$(ls "$dir"/*.orig.tar.* | grep -v -E 'asc$|orig-' | head -1)
  mkdir -p "$dir/tree"
  tar -xf "$orig" -C "$dir/tree" --strip-components=1
  echo "$dir/tree"
}

FLAGS="-O2 -fexceptions"
export CFLAGS="$FLAGS" CXXFLAGS="$FLAGS"
export PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
CM=(emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

cmake_build() {  # cmake_build TREE [cmake args...]
  local tree=$1; shift
  "${CM[@]}" -S "$tree" -B "$tree/_b" "$@" >>"$LOG" 2>&1
  cmake --build "$tree/_b" -j"$JOBS" >>"$LOG" 2>&1
  cmake --install "$tree/_b" >>"$LOG" 2>&1
}

autotools_build() {  # autotools_build TREE [configure args...]
  local tree=$1; shift
  (cd "$tree" && emconfigure ./configure --prefix="$PREFIX" --host=wasm32-unknown-linux \
      --disable-shared --enable-static "$@" >>"$LOG" 2>&1 &&
   emmake make -j"$JOBS" >>"$LOG" 2>&1 && emmake make install >>"$LOG" 2>&1)
}

step() { echo "web-deps: $1" >&2; }

build_zlib() {
  step zlib
  LOG=$WORK/zlib.log
  local T; T=$(fetch zlib)
  (cd "$T" && CHOST= emconfigure ./configure --static --prefix="$PREFIX" >>"$LOG" 2>&1 &&
   emmake make -j"$JOBS" libz.a >>"$LOG" 2>&1 && emmake make install >>"$LOG" 2>&1)

}

build_libpng() {
  step libpng
  LOG=$WORK/libpng.log
  local T; T=$(fetch libpng1.6)
  cmake_build "$T" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DM_LIBRARY=

}

build_freetype() {
  step freetype
  LOG=$WORK/freetype.log
  local T; T=$(fetch freetype)
  cmake_build "$T" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"

}

build_harfbuzz() {
  step harfbuzz
  LOG=$WORK/harfbuzz.log
  local T; T=$(fetch harfbuzz)
  cmake_build "$T" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF

}

build_ogg() {
  step ogg
  LOG=$WORK/ogg.log
  local T; T=$(fetch libogg)
  autotools_build "$T"

}

build_vorbis() {
  step vorbis
  LOG=$WORK/vorbis.log
  local T; T=$(fetch libvorbis)
  autotools_build "$T" --with-ogg="$PREFIX" --disable-oggtest --disable-docs --disable-examples

}

build_SDL2() {
  step SDL2
  LOG=$WORK/SDL2.log
  local T; T=$(fetch libsdl2)
  cmake_build "$T" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF

}

build_jpeg() {
  step libjpeg-turbo
  LOG=$WORK/jpeg.log
  local T; T=$(fetch libjpeg-turbo)
  # CMake's size check answers nonsense under emscripten: wasm32's size_t is 4 bytes.
  cmake_build "$T" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DREQUIRE_SIMD=OFF -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4

}

build_SDL2_image() {
  step SDL2_image
  LOG=$WORK/SDL2_image.log
  local T; T=$(fetch libsdl2-image)
  cmake_build "$T" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
    -DJPEG_INCLUDE_DIR="$PREFIX/include" -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a"

}

build_SDL2_ttf() {
  step SDL2_ttf
  LOG=$WORK/SDL2_ttf.log
  local T; T=$(fetch libsdl2-ttf)
  cmake_build "$T" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -Dfreetype_DIR="$PREFIX/lib/cmake/freetype" -Dharfbuzz_DIR="$PREFIX/lib/cmake/harfbuzz" \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"

}

build_SDL2_mixer() {
  step SDL2_mixer
  LOG=$WORK/SDL2_mixer.log
  local T; T=$(fetch libsdl2-mixer)
  cmake_build "$T" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DVorbis_vorbisfile_INCLUDE_PATH="$PREFIX/include" -DVorbis_vorbisfile_LIBRARY="$PREFIX/lib/libvorbisfile.a"

}

build_Box2D() {
  step Box2D
  LOG=$WORK/Box2D.log
  local T; T=$(fetch box2d)
  cmake_build "$T" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

}

build_nettle() {
  step nettle
  LOG=$WORK/nettle.log
  local T; T=$(fetch nettle)
  autotools_build "$T" --disable-assembler --disable-openssl --disable-documentation --disable-public-key \
    --disable-fat --disable-mini-gmp

}

build_googletest() {
  step googletest
  LOG=$WORK/googletest.log
  local T; T=$(fetch googletest)
  cmake_build "$T" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON
}

# Runs the given builders one after another in the background (errexit holds
# in the subshell, so the first failing command ends its chain).
chain() {
  ( for f in "$@"; do "$f"; done ) &
}
wait_all() {
  local ok=0
  for pid in $(jobs -p); do wait "$pid" || ok=1; done
  if [ "$ok" -ne 0 ]; then
    echo "web-deps: a library failed to build; the last lines of its log in $WORK say why" >&2
    exit 1
  fi
}

chain build_zlib build_libpng build_freetype build_harfbuzz
chain build_ogg build_vorbis
chain build_SDL2
chain build_jpeg build_Box2D
chain build_nettle
chain build_googletest
wait_all
chain build_SDL2_image
chain build_SDL2_ttf
chain build_SDL2_mixer
wait_all

# Header-only libraries come from the host's Debian packages; copy just their folders.
mkdir -p "$PREFIX/include"
cp -a /usr/include/nlohmann "$PREFIX/include/"
cp -a /usr/include/toml++ "$PREFIX/include/"

touch "$PREFIX/.complete"
rm -rf "$WORK"
echo "$PREFIX"
