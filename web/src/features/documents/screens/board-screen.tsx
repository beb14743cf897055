/* The board screen of the document route, loaded with the route. */
export { BoardScreen as default } from "../../board";
