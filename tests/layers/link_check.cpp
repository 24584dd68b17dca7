// Linked with the whole of one layer and nothing but the layers below it, so that a call into a
// higher layer fails to link.
int main() { return 0; }
