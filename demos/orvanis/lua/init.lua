-- Start-up script: runs once, after the window is open and before the demo
-- starts. The program runs the same without it.
--
-- A script sees the base, package, coroutine, table, string, bit32, math
-- and debug libraries (no io, no os), a dofile() that looks files up in the
-- data directories like the engine does, and ruk.log(...), which writes one
-- line to the engine's log.

local libraries = {}
for name in pairs(package.loaded) do
    libraries[#libraries + 1] = name
end
table.sort(libraries)

ruk.log(_VERSION .. " start-up script; libraries: " .. table.concat(libraries, " "))
