-- The examples' start-up script (lesson 6, examples/06_startup_script.cpp).
-- The Application runs lua/init.lua from the data directories once, before
-- the first frame; whatever it leaves in globals the program can read.
-- io and os are not available.

example = {
  background = { 0.16, 0.07, 0.20 },
  bar_color = { 0.95, 0.75, 0.25 },
  bars = {},
}

-- Computed, not listed: a rising and falling row of bars.
for i = 1, 12 do
  example.bars[i] = 40 + math.floor(120 * math.sin(i / 13 * math.pi))
end
