import { BOARD_CHECKPOINTS, BoardScreen, type BoardHostPlugins, type BoardScreenProps } from "../../board";

const PLUGINS: BoardHostPlugins = { checkpoints: BOARD_CHECKPOINTS };

/* The board screen of the document route, loaded with the route, with the pieces it offers around the board. */
export default function BoardScreenWithPlugins(props: BoardScreenProps) {
  return <BoardScreen plugins={PLUGINS} {...props} />;
}
