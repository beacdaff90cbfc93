// The program of a layer's link check: it calls nothing, so the link pulls in nothing for
// it; every object of the layer's library is linked whole beside it, and whatever those
// objects call must come from the layer itself or the layers below it.
int main() {
  return 0;
}
