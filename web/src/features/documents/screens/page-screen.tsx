import { lazy } from "react";
import { PageScreen, type EmbeddedCollection } from "../../page";
import type { PageScreenProps } from "./props";

// A collection view's code arrives with the first one a page shows, or when its chooser opens.
const collectionEmbed: EmbeddedCollection = {
  Block: lazy(() => import("../../collections").then((feature) => ({ default: feature.CollectionViewBlock }))),
  Chooser: lazy(() => import("../../collections").then((feature) => ({ default: feature.CollectionEmbedDialog }))),
};

// The board's code arrives with the first board shown inside a page, never with a page that has none.
const LoadedBoardEmbed = lazy(() => import("../../board").then((feature) => ({ default: feature.LoadedBoardEmbed })));

/* The page screen of the document route, loaded with the route, with boards and collections shown inside its pages. */
export default function PageScreenWithBoards(props: PageScreenProps) {
  return <PageScreen {...props} boardEmbed={LoadedBoardEmbed} collectionEmbed={collectionEmbed} />;
}
