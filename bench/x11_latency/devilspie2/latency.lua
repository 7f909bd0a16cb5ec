-- The peer's rule equal to the engine's watcher: every new window of the client's application
-- gets the outer frame 60,80 420x310. devilspie2 places the frame off by the window manager's
-- left and top decoration (1 and 20 pixels in openbox's default theme on this display), so the
-- position asked for is shifted by that much to give the same frame.
if get_window_class() == "LatencyClient" then
  set_window_geometry(59, 60, 420, 310)
end
