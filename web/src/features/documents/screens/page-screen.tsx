import { lazy } from "react";
import { PageScreen } from "../../page";
import type { PageScreenProps } from "./props";

// The board's code arrives with the first board shown inside a page, never with a page that has none.
const LoadedBoardEmbed = lazy(() => import("../../board").then((feature) => ({ default: feature.LoadedBoardEmbed })));

/* The page screen of the document route, loaded with the route, with boards shown inside its pages. */
export default function PageScreenWithBoards(props: PageScreenProps) {
  return <PageScreen {...props} boardEmbed={LoadedBoardEmbed} />;
}
