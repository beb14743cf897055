import { mountPage } from "../shared/mount";
import { ProductScreen } from "../shared/product-screen";

void mountPage(<ProductScreen />);
