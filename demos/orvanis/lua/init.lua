-- Start-up script: runs once, after the window is open and before the demo
-- starts. The program runs the same without it.
--
-- A script sees the base, package, coroutine, table, string, bit32, math
-- and debug libraries (no io, no os), a dofile() that looks files up in the
-- data directories like the engine does, and ruk.log(...), which writes one
-- line to the engine's log. Scripts compile from text only, load no native
-- code, may not set finalizers (__gc), and are stopped after 5 seconds or
-- when the window is closed; past 256 MiB they get "not enough memory".

local libraries = {}
for name in pairs(package.loaded) do
    libraries[#libraries + 1] = name
end
table.sort(libraries)

ruk.log(_VERSION .. " start-up script; libraries: " .. table.concat(libraries, " "))
