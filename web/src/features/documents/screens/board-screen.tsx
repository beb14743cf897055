import {
  BOARD_CHECKPOINTS,
  BOARD_LIBRARIES,
  BOARD_TEMPLATES_SOURCE,
  BoardScreen,
  type BoardHostPlugins,
  type BoardScreenProps,
} from "../../board";

const PLUGINS: BoardHostPlugins = {
  checkpoints: BOARD_CHECKPOINTS,
  libraries: BOARD_LIBRARIES,
  templates: BOARD_TEMPLATES_SOURCE,
};

/* The board screen of the document route, loaded with the route, with the pieces it offers around the board. */
export default function BoardScreenWithPlugins(props: BoardScreenProps) {
  return <BoardScreen plugins={PLUGINS} {...props} />;
}
