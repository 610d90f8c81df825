"""The game's art, drawn by script: primitives, the name catalogue and sheet packing."""
