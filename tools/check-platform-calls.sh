#!/usr/bin/env bash
# The simulation and game code reach the desktop only through src/platform: no SDL,
# no clock, no C random numbers and no direct file-system calls anywhere else
# (src/app may read the clock for the frame timer). Exits 1 naming each offence.
set -u
cd "$(dirname "$0")/.."
pattern='#include *[<"]SDL|std::chrono::(system|steady|high_resolution)_clock|\btime\(|\bclock\(|gettimeofday|clock_gettime|\bs?rand\(|\brandom\(|std::random_device|std::mt19937|#include *<(fstream|filesystem|dirent\.h|sys/stat\.h|unistd\.h|fcntl\.h)>|\bfopen\(|\bopendir\(|std::filesystem'
hits=$(grep -rnE "$pattern" src --include='*.cpp' --include='*.h' | grep -vE '^src/(platform|app)/' || true)
if [ -n "$hits" ]; then
  echo "Platform calls outside src/platform and src/app:"
  echo "$hits"
  exit 1
fi
echo "check-platform-calls: ok"
