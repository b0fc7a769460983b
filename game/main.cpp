// Placeholder entry point until the game loop lands.
int main() { return 0; }
