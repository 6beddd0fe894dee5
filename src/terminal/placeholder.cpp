// PLACEHOLDER until the terminal layer lands.
