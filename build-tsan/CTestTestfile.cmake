# CMake generated Testfile for 
# Source directory: /work/wt/perf
# Build directory: /work/wt/perf/build-tsan
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src")
subdirs("demos/orvanis")
subdirs("tools/easymesh-preview")
subdirs("tests")
