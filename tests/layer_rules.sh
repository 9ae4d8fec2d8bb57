# The folders of src and the folders each may use, besides itself and the platform interfaces
# (doc/HACKING.md, "Layers"). Sourced by layers.sh (includes) and link_layers.sh (symbols).
allowed() {
  case $1 in
    app) echo "session cli" ;;
    cli) echo "options graph render session scanner output dialect" ;;
    graph) echo "bytes dialect tables" ;;
    render) echo "options graph output console dialect bytes" ;;
    session) echo "scanner output" ;;
    scanner) echo "output bytes" ;;
    bytes | options | output | console | names | dialect | tables) echo "" ;;
    platform) echo "console names" ;;
    *) echo "UNKNOWN" ;;
  esac
}
