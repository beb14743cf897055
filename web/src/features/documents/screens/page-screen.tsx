/* The page screen of the document route, loaded with the route. */
export { PageScreen as default } from "../../page";
